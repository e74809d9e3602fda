/*
 * Turns a tree of elements in memory into the bytes of a tree file, node by node, each a header of
 * flags followed by the blocks that those flags announce. writeTree is the common path: encodeTree
 * gives it a QBuffer, writeTreeFile a device over an AtomicFileWriter, which must be opened before
 * the encoding and committed after it. Flags and lengths go out ahead of the data they describe,
 * so the target is written strictly forward and needs no seeking. Failures along the way end the
 * encoding with a TreeWriteError.
 */
#include "treewriter.h"

#include <fcntl.h>

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/sha256.h"
#include "platform/systemerror.h"
#include "treeformat.h"

namespace nirq {
namespace {

using namespace treeformat;

std::string quoted(const std::filesystem::path& path) {
    return "\u201e" + path.string() + "\u201c";
}

// Keeps no state between elements except the target, so a throw leaves there whatever was already
// written; writeTreeFile copes with that by not reaching its commit.
class Encoder {
public:
    explicit Encoder(QIODevice& out) : out_(out) {}

    // Elements are written depth first from a stack of those still to come, so that neither
    // long lists nor deep nesting use the call stack.
    void run(const TreeElement& root) {
        struct Pending {
            const TreeElement* element;
            bool hasNext;
        };
        // The root has no sibling, hence false. If it has children A and B, the stack next holds B
        // (false) under A (true), and A's whole subtree is written before B is popped, which is
        // the order a reader expects.
        std::vector<Pending> pending{{&root, false}};
        while (!pending.empty()) {
            // A copy, because the pushes below reuse the popped slot and may move the vector.
            const Pending next = pending.back();
            pending.pop_back();
            writeElement(*next.element, next.hasNext);
            const auto& children = next.element->children;
            // Last child first, so that the first one ends up on top. The test comes before the
            // decrement, so an empty list pushes nothing.
            for (std::size_t i = children.size(); i-- > 0;) {
                pending.push_back({&children[i], i + 1 < children.size()});
            }
        }
    }

private:
    // Writes the header, name and attributes only. The header already announces the children, so
    // run must put them out directly afterwards.
    void writeElement(const TreeElement& element, bool hasNext) {
        writeHeader(!element.name.empty(), false, !element.attributes.empty(), !element.children.empty(),
                    hasNext);
        if (!element.name.empty()) {
            writeBytes(element.name);
        }
        const auto& attributes = element.attributes;
        std::map<std::string, std::string> digests;  // of the attributes that a later one names
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            const TreeAttribute& attribute = attributes[i];
            writeHeader(!attribute.name.empty(), true, false, false, i + 1 < attributes.size());
            if (!attribute.name.empty()) {
                writeBytes(attribute.name);
            }
            std::optional<Sha256> digest;
            // Only a value that a later Sha256Of names is hashed; the others skip that cost.
            if (namedByLaterDigest(attributes, i)) {
                digest.emplace();
            }
            if (const auto* bytes = std::get_if<std::string>(&attribute.value)) {
                writeBytes(*bytes, digest ? &*digest : nullptr);
            } else if (const auto* file = std::get_if<FileContent>(&attribute.value)) {
                writeFile(file->path, digest ? &*digest : nullptr);
            } else {
                const std::string& named = std::get<Sha256Of>(attribute.value).attribute;
                // The map holds only attributes of this element that are already written, and
                // names match exactly: a digest of "Bin" does not find "bin", although TXML's
                // attribute queries ignore case.
                const auto found = digests.find(named);
                if (found == digests.end()) {
                    throw TreeWriteError("Die Pr\u00fcfsumme \u201e" + attribute.name +
                                         "\u201c nennt kein Attribut \u201e" + named + "\u201c davor.");
                }
                writeBytes(found->second);
            }
            if (digest) {
                // If two attributes before the digest share a name, the second replaces the first
                // here, and the digest is that of the second.
                digests[attribute.name] = digest->hexDigest();
            }
        }
    }

    // Looks only behind index, which must be valid. For the last attribute the range is empty and
    // the answer is false.
    static bool namedByLaterDigest(const std::vector<TreeAttribute>& attributes, std::size_t index) {
        return std::any_of(attributes.begin() + static_cast<std::ptrdiff_t>(index) + 1, attributes.end(),
                           [&](const TreeAttribute& later) {
                               const auto* digest = std::get_if<Sha256Of>(&later.value);
                               return digest && digest->attribute == attributes[index].name;
                           });
    }

    void writeHeader(bool hasName, bool hasValue, bool hasAttributes, bool hasChildren, bool hasNext) {
        std::array<char, kHeaderSize> header{};
        header[kHasName] = hasName ? 1 : 0;
        header[kHasValue] = hasValue ? 1 : 0;
        header[kHasAttributes] = hasAttributes ? 1 : 0;
        header[kHasChildren] = hasChildren ? 1 : 0;
        header[kHasNext] = hasNext ? 1 : 0;
        put(header.data(), header.size());
    }

    void writeBlockHead(std::uint64_t length, const std::string& what) {
        if (length > static_cast<std::uint64_t>(kMaxBlockLength)) {
            throw TreeWriteError(what + " ist mit " + std::to_string(length) +
                                 " Byte zu gro\u00df f\u00fcr einen Block (h\u00f6chstens " +
                                 std::to_string(kMaxBlockLength) + " Byte).");
        }
        std::array<char, kBlockHeadSize> head{};
        // Low byte first: a length of 300 is 0x12C and gives 2C 01 00 00.
        for (std::size_t i = 0; i < 4; ++i) {
            head[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        }
        put(head.data(), head.size());
    }

    // The digest gets the bytes without their block head, so it matches the value as a reader
    // returns it.
    void writeBytes(const std::string& bytes, Sha256* digest = nullptr) {
        writeBlockHead(bytes.size(), "Ein Name oder Wert");
        put(bytes.data(), bytes.size());
        if (digest) {
            digest->update(bytes);
        }
    }

    void writeFile(const std::filesystem::path& path, Sha256* digest) {
        // Opened by its bytes: a name that is no UTF-8 would not survive a QString.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        QFile file;
        // AutoCloseHandle gives the descriptor to the QFile, which closes it on return and on a
        // throw alike.
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            throw TreeWriteError("Die Datei " + quoted(path) + " kann nicht gelesen werden: " +
                                 (fd < 0 ? utf8Reason(errno) : file.errorString().toStdString()) + ".");
        }
        // The length must be known before the first read, since the block head carrying it
        // precedes the bytes.
        const auto length = static_cast<std::uint64_t>(file.size());
        writeBlockHead(length, "Die Datei " + quoted(path));
        // Copying in pieces of at most 1 MiB keeps memory use the same for a file of any size.
        std::vector<char> buffer(1024 * 1024);
        std::uint64_t copied = 0;
        while (copied < length) {
            const qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
            // An early end (0) and a read error (-1) both leave copied below length, so the check
            // after the loop throws.
            if (n <= 0) {
                break;
            }
            // Keeps the block at its announced length: a reader would take surplus bytes for the
            // header of the next node.
            const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), length - copied);
            put(buffer.data(), count);
            if (digest) {
                digest->update(std::string_view(buffer.data(), count));
            }
            copied += count;
        }
        if (copied != length || !file.atEnd()) {
            throw TreeWriteError("Die Datei " + quoted(path) + " hat sich beim Lesen ge\u00e4ndert.");
        }
    }

    void put(const char* data, std::size_t size) {
        // A partial write counts as a failure too, because a gap would shift everything that
        // follows.
        if (out_.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            throw TreeWriteError(
                "Das Paket kann nicht geschrieben werden: " + out_.errorString().toStdString() + ".");
        }
    }

    // The system's text is converted from the ANSI code page, as what() has to be UTF-8.
    static std::string utf8Reason(int errorNumber) {
        return ansiToQString(systemErrorText(errorNumber)).toStdString();
    }

    QIODevice& out_;
};

// An AtomicFileWriter as the device the encoder writes to.
class AtomicFileDevice : public QIODevice {
public:
    // QIODevice::write refuses a device that is not open, so it is opened here. The writer is only
    // referenced and must outlive the device.
    explicit AtomicFileDevice(AtomicFileWriter& writer) : writer_(writer) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // The writer's reason is copied into the device's error string, where put picks it up for
        // its message.
        if (!writer_.write(std::string_view(data, static_cast<std::size_t>(size)))) {
            setErrorString(ansiToQString(writer_.error()));
            return -1;
        }
        return size;
    }

private:
    AtomicFileWriter& writer_;
};

}  // namespace

// Adding a child can move its siblings in the vector, which ends earlier references to them.
TreeElement& TreeElement::addChild(std::string childName) {
    children.push_back(TreeElement{std::move(childName), {}, {}});
    return children.back();
}

// Attributes are written in the order of these calls, so a Sha256Of has to be added after the
// attribute it names.
TreeElement& TreeElement::addAttribute(std::string attributeName, TreeValue value) {
    attributes.push_back(TreeAttribute{std::move(attributeName), std::move(value)});
    return *this;
}

void writeTree(const TreeElement& root, QIODevice& out) {
    Encoder(out).run(root);
}

void writeTreeFile(const TreeElement& root, const std::filesystem::path& file) {
    AtomicFileWriter writer(file);
    // Reads the error when called, not here, so one lambda serves both failures below.
    const auto reason = [&writer] { return ansiToQString(writer.error()).toStdString(); };
    if (!writer.open()) {
        throw TreeWriteError("Die Datei " + quoted(file) + " kann nicht angelegt werden: " + reason() + ".");
    }
    AtomicFileDevice out(writer);
    writeTree(root, out);  // on an exception the writer discards the unfinished file
    if (!writer.commit()) {
        throw TreeWriteError("Die Datei " + quoted(file) + " kann nicht geschrieben werden: " + reason() +
                             ".");
    }
}

std::string encodeTree(const TreeElement& root) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Without this the first put would fail, as a closed buffer takes no bytes.
    buffer.open(QIODevice::WriteOnly);
    writeTree(root, buffer);
    return bytes.toStdString();
}

}  // namespace nirq
