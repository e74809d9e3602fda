// Loading: damaged and hostile files give a clear error naming file and offset, large lists
// and deep nesting load, and the odd but valid corners of the format read as they should.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "examplepackage.h"
#include "package/xml.h"
#include "treebytes.h"

namespace nirq {
namespace {

using test::block;
using test::blockHead;
using test::header;
using test::NodeFlags;

constexpr NodeFlags kNamed{.name = true};
constexpr NodeFlags kNamedWithChild{.name = true, .children = true};

// One damaged file and the error expected for it. The offset is where the node or block that could
// not be read starts, not where the bytes run out.
struct Damage {
    const char* what;
    std::string bytes;
    std::uint64_t offset;
    const char* message;  // a part of the message
};

TEST(XmlLoad, DamagedFilesNameFileAndOffset) {
    // A root that promises a child: used alone, it makes byte 42 the place where a node is
    // missing.
    const std::string root = header({.children = true});
    // The offsets add up from 42 per header and 8 plus the text per block. The missing sibling is
    // due at 42 + 42 + 9 = 93, the end of the cut chain is at 42 + 51 + 51 = 144, and the file
    // with the short value ends at 42 + 8 + 5 = 55.
    const Damage cases[] = {
        {"empty file", "", 0, "endet bei Byte 0"},
        {"header cut short", header({}).substr(0, 41), 0, "sollte ein Knoten beginnen"},
        {"child missing", root, 42, "sollte ein Knoten beginnen"},
        {"name block head missing", header(kNamed) + "abc", 42, "L\u00e4nge eines Namensblocks"},
        {"negative name length", header(kNamed) + blockHead(-1) + "x", 42, "negative L\u00e4nge -1"},
        {"value past the end", header({.value = true}) + blockHead(100) + "short", 42,
         "Wertblock von 100 Byte, der \u00fcber das Dateiende bei Byte 55"},
        {"largest length", header({.value = true}) + blockHead(INT32_MAX), 42, "2147483647"},
        {"sibling missing", header({.attributes = true}) + header({.name = true, .next = true}) + block("a"),
         93, "sollte ein Knoten beginnen"},
        {"deep chain cut", root + header(kNamedWithChild) + block("a") + header(kNamedWithChild) + block("b"),
         144, "sollte ein Knoten beginnen"},
    };
    // The same bytes from memory and from a mapped file.
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "setup.nqsp";
    for (const Damage& d : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        for (const bool fromFile : {false, true}) {
            TXML xml;
            // For bytes from memory the path is only a label for messages; nothing has to exist
            // there.
            const std::filesystem::path name = fromFile ? file : std::filesystem::path("/pakete/setup.nqsp");
            try {
                fromFile ? xml.LoadFromFile(file) : xml.LoadFromBytes(d.bytes, name);
                ADD_FAILURE() << d.what << ": loaded";
            } catch (const TXMLFileError& error) {
                const std::string message = error.what();
                EXPECT_EQ(error.offset(), d.offset) << d.what;
                EXPECT_EQ(error.file(), name);
                EXPECT_NE(message.find("\u201e" + name.string() + "\u201c"), std::string::npos) << message;
                EXPECT_NE(message.find("bei Byte " + std::to_string(d.offset)), std::string::npos) << message;
                EXPECT_NE(message.find(d.message), std::string::npos) << d.what << ": " << message;
            }
            // Nothing was loaded into this object before, so after the failure there must be no
            // partly built tree.
            EXPECT_EQ(xml.Root(), nullptr);
        }
    }
}

TEST(XmlLoad, EveryTruncationOfAPackageIsReported) {
    const std::string whole = encodeTree(test::examplePackage());
    // Stops one byte short of the whole file. The package ends with the last block, so even a
    // single missing byte damages something the loader needs.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        TXML xml;
        EXPECT_THROW(xml.LoadFromBytes(whole.substr(0, length), "cut.nqsp"), TXMLFileError) << length;
    }
}

TEST(XmlLoad, UnreadableFilesNameTheFile) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // The second path is the folder itself, which exists but cannot be read as a file. No offset
    // is reported in either case, because the trouble is with the file and not with a place in it.
    for (const std::filesystem::path& file : {folder / "fehlt.nqsp", folder}) {
        TXML xml;
        try {
            xml.LoadFromFile(file);
            ADD_FAILURE() << file << " loaded";
        } catch (const TXMLFileError& error) {
            EXPECT_EQ(error.file(), file);
            EXPECT_FALSE(error.offset().has_value());
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
}

TEST(XmlLoad, FailedLoadKeepsTheTreeLoadedBefore) {
    QTemporaryDir dir;
    const std::filesystem::path good = std::filesystem::path(dir.path().toStdString()) / "gut.nqsp";
    writeTreeFile(test::examplePackage(), good);
    TXML xml;
    xml.LoadFromFile(good);
    // Two kinds of failure in a row, damaged bytes and a missing file; neither may replace the
    // tree or cut it off from the file its values are read from.
    EXPECT_THROW(xml.LoadFromBytes(header({.children = true}), "bad.nqsp"), TXMLFileError);
    EXPECT_THROW(xml.LoadFromFile(good.parent_path() / "fehlt.nqsp"), TXMLFileError);
    EXPECT_EQ(xml.GetText(xml.Root(), kScriptPath), test::kExampleScript);
}

TEST(XmlLoad, HundredThousandFilesLoadAndScanQuickly) {
    std::vector<PackageFile> files;
    for (int i = 1; i <= 100000; ++i) {
        files.push_back({"f" + std::to_string(i), std::to_string(i)});
    }
    TXML xml;
    xml.LoadFromBytes(encodeTree(makeSetupPackage(std::string("s"), std::move(files))), "big.nqsp");
    const TXMLNode* root = xml.Root();
    ASSERT_EQ(xml.CountElements(root, kFileCountPath), 100000);
    // The scan a script makes to find a file by id: one lookup per element, in order.
    for (unsigned n = 1; n <= 100000; ++n) {
        // If each lookup counted from the first element again, the loop would take about five
        // billion steps (100000 * 100001 / 2). ASSERT stops at the first wrong id instead of
        // printing up to 100000 messages.
        ASSERT_EQ(xml.GetText(root, packageFileIdPath(n)), "f" + std::to_string(n));
    }
    EXPECT_EQ(xml.GetText(root, "xml.binfiles.file[100000].bin"), "100000");
    // An index just past the end reads as empty text and does not throw.
    EXPECT_EQ(xml.GetText(root, "xml.binfiles.file[100001].bin"), "");
}

TEST(XmlLoad, DeepNestingLoads) {
    // Deep enough that code which calls itself once per level could exhaust the stack, in loading,
    // in lookup or in freeing the tree.
    constexpr int kDepth = 200000;
    std::string bytes = header({.children = true});
    // Every element but the last holds the next one as its child; the last has the attributes flag
    // instead, for the one attribute added after the loop.
    for (int i = 0; i < kDepth; ++i) {
        bytes +=
            header({.name = true, .attributes = i + 1 == kDepth, .children = i + 1 < kDepth}) + block("e");
    }
    bytes += header({.name = true, .value = true}) + block("deepest") + block("found");
    TXML xml;
    xml.LoadFromBytes(bytes, "deep.nqsp");

    std::string path;
    for (int i = 0; i < kDepth; ++i) {
        path += "e.";
    }
    // The path has one step per level, 400000 characters before the attribute name, which also
    // differs in case from the stored one.
    EXPECT_EQ(xml.GetText(xml.Root(), path + "DEEPEST"), "found");
}

TEST(XmlLoad, MissingBlocksReadAsEmptyNames) {
    // root -> element without a name block, holding an attribute without a value block and
    // a named one; the root has a sibling of its own that no query reaches.
    const std::string bytes = header({.children = true, .next = true}) + header({.attributes = true}) +
                              header({.name = true, .next = true}) + block("novalue") +
                              header({.name = true, .value = true}) + block("v") + block("yes") +
                              header({.name = true}) + block("rootsibling");
    TXML xml;
    xml.LoadFromBytes(bytes, "odd.nqsp");
    const TXMLNode* root = xml.Root();
    // An empty path looks for an element with an empty name, and an element without a name block
    // counts as one.
    const TXMLNode* unnamed = xml.FindElement(root, "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Name, "");
    EXPECT_EQ(xml.CountElements(root, ""), 1);
    // The attribute exists but has no value block, so the result is an empty stream and not null.
    const auto stream = xml.GetStream(unnamed, "novalue");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size(), 0);
    EXPECT_EQ(xml.GetText(root, ".v"), "");  // empty element path: attribute of the root
    EXPECT_EQ(xml.GetText(unnamed, "v"), "yes");
    ASSERT_NE(root->Next, nullptr);
    // The root's sibling is still in the tree and can be reached through Next, but it has no
    // parent, as it lies on the root's own level.
    EXPECT_EQ(root->Next->Name, "rootsibling");
    EXPECT_EQ(root->Next->Parent, nullptr);
}

TEST(XmlLoad, ReservedBytesAndFlagValuesDoNotMatter) {
    std::string bytes = encodeTree(test::examplePackage());
    // The walk returns offsets and flags by value and is finished before the first byte changes,
    // so overwriting headers in the loop cannot disturb it.
    for (const test::NodeInFile& node : test::nodesInFileOrder(bytes)) {
        for (std::size_t i = 0; i < 42; ++i) {
            char& byte = bytes[node.offset + i];
            const bool flag = i == 24 || (i >= 26 && i <= 29);
            // A set flag becomes 0x80 instead of 1, so a loader that compared with 1 would miss
            // it. The other header bytes get a value that is not zero.
            byte = flag ? static_cast<char>(byte != 0 ? 0x80 : 0) : static_cast<char>(0xA5);
        }
    }
    // Appended only after the walk, which would take these bytes for another node.
    bytes += "trailing bytes after the root are not read";
    TXML xml;
    xml.LoadFromBytes(bytes, "reserved.nqsp");
    EXPECT_EQ(xml.GetText(xml.Root(), kScriptPath), test::kExampleScript);
    EXPECT_EQ(xml.GetText(xml.Root(), packageFileContentPath(2)), test::kExampleMain);
    EXPECT_EQ(xml.CountElements(xml.Root(), kFileCountPath), 2);
}

}  // namespace
}  // namespace nirq
