// The writer: the layout of the example package node by node, byte-identical output for the
// same tree, values from files, and a target that stays whole when writing fails.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "examplepackage.h"
#include "package/xml.h"
#include "platform/sha256.h"
#include "treebytes.h"

namespace nirq {
namespace {

using test::NodeFlags;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unlike a build into a folder tree, this needs the parent folder to exist; the tests write
// straight into the temporary folder.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TreeWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // An empty name gives the temporary folder itself, which the failure test uses both to count
    // its entries and as a value that is not a file.
    std::filesystem::path path(const char* name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    QTemporaryDir dir;
};

TEST_F(TreeWriterTest, ExamplePackageHasTheDocumentedLayout) {
    // Without the digests the tree has eleven nodes; with them the program and both file elements
    // would each carry one more attribute.
    const std::string bytes = encodeTree(test::examplePackage(PackageDigests::Omitted));
    std::vector<NodeFlags> flags;
    for (const test::NodeInFile& node : test::nodesInFileOrder(bytes)) {
        flags.push_back(node.flags);
        // Reserved bytes of every header are zero.
        for (std::size_t i = 0; i < 42; ++i) {
            // Byte 24 and bytes 26 to 29 hold the five flags, so the check covers the other 37 of
            // the 42 header bytes.
            if (i != 24 && (i < 26 || i > 29)) {
                EXPECT_EQ(bytes[node.offset + i], 0) << "node at " << node.offset << ", byte " << i;
            }
        }
    }
    // The order is depth first: a node, then its attributes or children, then its next sibling.
    // The next flag is set on a node only when a sibling follows, so the last node of each list
    // lacks it.
    const std::vector<NodeFlags> expected = {
        {.children = true},                                // root
        {.name = true, .children = true},                  // xml
        {.name = true, .attributes = true, .next = true},  // program
        {.name = true, .value = true},                     // text
        {.name = true, .children = true},                  // binfiles
        {.name = true, .attributes = true, .next = true},  // file 1
        {.name = true, .value = true, .next = true},       // id logo
        {.name = true, .value = true},                     // bin
        {.name = true, .attributes = true},                // file 2
        {.name = true, .value = true, .next = true},       // id main
        {.name = true, .value = true},                     // bin
    };
    EXPECT_EQ(flags, expected);
    // The first named node is "xml", right after the root's header: length 3, 4 zero bytes.
    EXPECT_EQ(bytes.substr(84, 11), std::string("\3\0\0\0\0\0\0\0xml", 11));
}

TEST_F(TreeWriterTest, DigestsAreThoseOfTheBytesWritten) {
    writeFile(path("main.bin"), test::kExampleMain);
    TXML xml;
    // One file comes from memory and the other from disk, so the digests are checked for both
    // kinds of content.
    xml.LoadFromBytes(
        encodeTree(makeSetupPackage(test::kExampleScript,
                                    {{"logo", test::kExampleLogo}, {"main", FileContent{path("main.bin")}}})),
        "x");
    EXPECT_EQ(xml.GetText(xml.Root(), "xml.program.sha256"), sha256Hex(test::kExampleScript));
    EXPECT_EQ(xml.GetText(xml.Root(), "xml.binfiles.file[1].sha256"), sha256Hex(test::kExampleLogo));
    EXPECT_EQ(xml.GetText(xml.Root(), "xml.binfiles.file[2].sha256"), sha256Hex(test::kExampleMain));
    EXPECT_EQ(storedDigest(xml, *xml.FindAttribute(xml.Root(), "xml.binfiles.file[2].BIN")),
              sha256Hex(test::kExampleMain));
    // Only the content has a digest beside it; for an id the answer is an empty optional, not an
    // error.
    EXPECT_EQ(storedDigest(xml, *xml.FindAttribute(xml.Root(), "xml.binfiles.file[2].id")), std::nullopt);

    // A digest must name an attribute written before it.
    TreeElement root;
    // Here the digest comes before the attribute it refers to, so its bytes have not been written
    // yet when the digest is due, and encoding throws.
    root.addChild("xml").addAttribute("sha256", Sha256Of{"bin"}).addAttribute("bin", std::string("x"));
    EXPECT_THROW(encodeTree(root), TreeWriteError);
}

TEST_F(TreeWriterTest, SameTreeGivesTheSameBytes) {
    writeFile(path("main.bin"), test::kExampleMain);
    const TreeElement fromFile = makeSetupPackage(
        test::kExampleScript, {{"logo", test::kExampleLogo}, {"main", FileContent{path("main.bin")}}});
    // Writing the same tree object twice also shows that writing does not use it up: the file
    // content is read anew for the second package.
    writeTreeFile(fromFile, path("a.nqsp"));
    writeTreeFile(fromFile, path("b.nqsp"));
    EXPECT_EQ(readFile(path("a.nqsp")), readFile(path("b.nqsp")));
    // Content from a file and content from memory must give the same package, and so must writing
    // to disk and encoding in memory.
    EXPECT_EQ(readFile(path("a.nqsp")), encodeTree(test::examplePackage()));
}

TEST_F(TreeWriterTest, EmptyValuesAndFilesAreBlocksOfLengthZero) {
    writeFile(path("empty.bin"), "");
    TXML xml;
    xml.LoadFromBytes(encodeTree(makeSetupPackage(
                          std::string(), {{"a", std::string()}, {"b", FileContent{path("empty.bin")}}})),
                      "p");
    // File 1 is empty in memory, file 2 an empty file on disk. The null check comes first because
    // an empty value must still yield a stream; only then can its size be asked for.
    for (unsigned n : {1u, 2u}) {
        const auto stream = xml.GetStream(xml.Root(), packageFileContentPath(n));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->size(), 0);
    }
    const auto script = xml.GetStream(xml.Root(), kScriptPath);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->size(), 0);
}

TEST_F(TreeWriterTest, FailureLeavesTheTargetAsItWas) {
    writeFile(path("setup.nqsp"), "old package");
    // The tree can be built although the file is missing; the error comes only when the tree is
    // written, at a time when the target already exists.
    const TreeElement broken = makeSetupPackage(std::string("s"), {{"x", FileContent{path("missing.bin")}}});
    try {
        writeTreeFile(broken, path("setup.nqsp"));
        // Reached only if nothing was thrown; it records the failure and leaves the test.
        FAIL();
    } catch (const TreeWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(path("missing.bin").string()), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(readFile(path("setup.nqsp")), "old package");
    // The one entry is the old package, so a half-written file under another name would be noticed
    // too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), 1);  // no temporary file left

    const TreeElement folderAsValue = makeSetupPackage(std::string("s"), {{"x", FileContent{path("")}}});
    EXPECT_THROW(writeTreeFile(folderAsValue, path("setup.nqsp")), TreeWriteError);
    // The writer does not create a missing target folder but reports it.
    EXPECT_THROW(writeTreeFile(test::examplePackage(), path("no-such-folder/setup.nqsp")), TreeWriteError);
    EXPECT_EQ(readFile(path("setup.nqsp")), "old package");
}

}  // namespace
}  // namespace nirq
