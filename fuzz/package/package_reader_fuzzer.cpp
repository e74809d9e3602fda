// Arbitrary bytes as a tree file, loaded twice: from memory and from a file (a memory-backed
// file descriptor), which take different read paths. Both must agree: loading succeeds or
// raises TXMLFileError at the same offset, and queries by the paths of the tree's own nodes
// and by fixed package paths give the same answers.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/setuppackage.h"
#include "package/xml.h"

namespace {

constexpr std::size_t kMaxQueries = 2000;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Loads and returns the offset of the damage, or nothing if the bytes loaded.
template <typename Load>
std::optional<std::uint64_t> damageOffset(Load load) {
    try {
        load();
        return std::nullopt;
    } catch (const nirq::TXMLFileError& error) {
        check(error.offset().has_value());
        return error.offset();
    }
}

void compareQuery(const nirq::TXML& a, const nirq::TXML& b, const std::string& path) {
    try {
        const std::string text = a.GetText(a.Root(), path);
        check(text == b.GetText(b.Root(), path));
        const auto stream = b.GetStream(b.Root(), path);
        check((stream != nullptr) == (a.FindAttribute(a.Root(), path) != nullptr));
        if (stream) {
            check(stream->readAll().toStdString() == text);
        }
        check(a.CountElements(a.Root(), path) == b.CountElements(b.Root(), path));
        check((a.FindElement(a.Root(), path) == nullptr) == (b.FindElement(b.Root(), path) == nullptr));
    } catch (const nirq::TXMLPathError&) {
        // names with brackets can make an index that is no integer
    }
}

// The path of every element and attribute below the root, depth first, within the budget.
std::vector<std::string> nodePaths(const nirq::TXMLNode* root) {
    struct Pending {
        const nirq::TXMLNode* node;
        std::string path;
    };
    std::vector<std::string> paths;
    std::vector<Pending> pending;
    for (const nirq::TXMLNode* child = root->FirstChild; child; child = child->Next) {
        pending.push_back({child, std::string(child->Name)});
    }
    while (!pending.empty() && paths.size() < kMaxQueries) {
        const Pending next = pending.back();
        pending.pop_back();
        paths.push_back(next.path);
        for (const nirq::TXMLNode* attribute = next.node->FirstAttribute; attribute;
             attribute = attribute->Next) {
            paths.push_back(next.path + "." + std::string(attribute->Name));
        }
        for (const nirq::TXMLNode* child = next.node->FirstChild; child && pending.size() < kMaxQueries;
             child = child->Next) {
            pending.push_back({child, next.path + "." + std::string(child->Name)});
        }
    }
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nirq::TXML fromMemory;
    const auto memoryDamage = damageOffset([&] { fromMemory.LoadFromBytes(bytes, "fuzz.nqsp"); });

    const Descriptor file{::memfd_create("fuzz.nqsp", MFD_CLOEXEC)};
    check(file.fd >= 0 && ::write(file.fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    nirq::TXML fromFile;
    const auto fileDamage =
        damageOffset([&] { fromFile.LoadFromFile("/proc/self/fd/" + std::to_string(file.fd)); });
    check(memoryDamage == fileDamage);
    if (memoryDamage) {
        return 0;
    }

    for (const char* path :
         {nirq::kScriptPath, nirq::kFileCountPath, "xml.binfiles.file[2].bin", "text", ""}) {
        compareQuery(fromMemory, fromFile, path);
    }
    for (const std::string& path : nodePaths(fromMemory.Root())) {
        compareQuery(fromMemory, fromFile, path);
    }
    return 0;
}
