// Path queries: element names case-sensitive, attribute names not, occurrence indices, and
// what a query finds when nothing matches.
#include <gtest/gtest.h>

#include "examplepackage.h"
#include "package/xml.h"

namespace nirq {
namespace {

// Three files, an element with two attributes that differ only in case, an attribute with
// an umlaut (Windows-1252) and an attribute of the root itself.
TreeElement queryPackage() {
    TreeElement root;
    root.addAttribute("rootnote", std::string("at the root"));
    TreeElement& xml = root.addChild("xml");
    xml.addChild("program").addAttribute("text", std::string("the script"));
    TreeElement& binfiles = xml.addChild("binfiles");
    binfiles.addChild("file").addAttribute("id", std::string("logo")).addAttribute("bin", std::string("L"));
    binfiles.addChild("file").addAttribute("id", std::string("main")).addAttribute("bin", std::string("M"));
    binfiles.addChild("file").addAttribute("id", std::string("third")).addAttribute("bin", std::string("T"));
    xml.addChild("dup")
        .addAttribute("Name", std::string("first"))
        .addAttribute("NAME", std::string("second"));
    xml.addChild("umlaut").addAttribute(
        "gr\xf6\xdf"
        "e",
        std::string("42"));
    return root;
}

class XmlQueryTest : public ::testing::Test {
protected:
    void SetUp() override { xml.LoadFromBytes(encodeTree(queryPackage()), "query.nqsp"); }
    std::string text(std::string_view path) const { return xml.GetText(xml.Root(), path); }

    TXML xml;
};

TEST_F(XmlQueryTest, GetTextFollowsThePathRules) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"xml.program.text", "the script"},
        {"xml.program.TEXT", "the script"},  // attribute names ignore case
        {"XML.program.text", ""},            // element names do not
        {"xml.Program.text", ""},
        {"xml.binfiles.file.id", "logo"},  // no index is the first
        {"xml.binfiles.file[1].id", "logo"},
        {"xml.binfiles.file[2].id", "main"},
        {"xml.binfiles.file[ 2 ].id", "main"},
        {"xml.binfiles.file[\t3 ].id", "third"},
        {"xml.binfiles.file[+2].id", "main"},
        {"xml.binfiles.file[0].id", ""},
        {"xml.binfiles.file[4].id", ""},
        {"xml.binfiles.file[-1].id", ""},
        {"xml.binfiles.file[2]tail.id", "main"},  // text after "]" is not read
        {"xml.binfiles.file[2.id", "logo"},       // no "]": the first
        {"xml.binfiles.file]2[.id", ""},          // "]" before "[": the name is "file]2"
        {"xml.program.text[1]", ""},              // the attribute name is used whole
        {"xml.dup.name", "first"},                // of two names equal but for case, the first
        {"xml.umlaut.GR\xd6\xdf"
         "E",
         "42"},                        // Windows-1252 upper case
        {"rootnote", "at the root"},   // one component: attribute of the start node
        {".rootnote", "at the root"},  // empty element path: the start node too
        {"xml.rootnote", ""},
        {"", ""},
        {"xml..text", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.path), c.expected) << c.path;
    }
}

TEST_F(XmlQueryTest, CountElementsCountsChildrenByWholeName) {
    struct Case {
        const char* path;
        int expected;
    };
    const Case cases[] = {
        {"xml.binfiles.file", 3},
        {"xml.binfiles.file[2]", 0},
        {"xml.binfiles.File", 0},
        {"xml", 1},
        {"XML", 0},
        {"xml.binfiles", 1},
        {"xml.missing.file", 0},
        {"xml.program.text", 0},  // attributes are never counted
        {"xml.binfiles[1].file", 3},
        {".xml", 0},  // an empty element path names a child with an empty name, not the start node
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml.CountElements(xml.Root(), c.path), c.expected) << c.path;
    }
}

TEST_F(XmlQueryTest, NonIntegerIndexRaisesPathError) {
    for (const char* path :
         {"xml.binfiles.file[x].id", "xml.binfiles.file[].id", "xml.binfiles.file[ ].id",
          "xml.binfiles.file[0x2].id", "xml.binfiles.file[2 2].id", "xml.binfiles.file[99999999999].id"}) {
        EXPECT_THROW(text(path), TXMLPathError) << path;
        EXPECT_THROW(xml.GetStream(xml.Root(), path), TXMLPathError) << path;
    }
    EXPECT_THROW(xml.CountElements(xml.Root(), "xml.binfiles[x].file"), TXMLPathError);
    EXPECT_THROW(xml.FindElement(xml.Root(), "xml[y]"), TXMLPathError);
    // The last component of a count is compared whole, so its brackets are not read.
    EXPECT_EQ(xml.CountElements(xml.Root(), "xml.binfiles.file[x]"), 0);

    try {
        text("xml.binfiles.file[zwei].id");
        FAIL();
    } catch (const TXMLPathError& error) {
        EXPECT_NE(std::string(error.what()).find("zwei"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("xml.binfiles.file[zwei].id"), std::string::npos);
    }
}

TEST_F(XmlQueryTest, FindElementWalksChildLists) {
    const TXMLNode* root = xml.Root();
    const TXMLNode* binfiles = xml.FindElement(root, "xml.binfiles");
    ASSERT_NE(binfiles, nullptr);
    EXPECT_EQ(binfiles->Name, "binfiles");
    EXPECT_EQ(binfiles->Parent, xml.FindElement(root, "xml"));
    EXPECT_EQ(xml.FindElement(root, "xml")->Parent, root);

    const TXMLNode* third = xml.FindElement(root, "xml.binfiles.file[3]");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(xml.GetText(third, "id"), "third");
    EXPECT_EQ(xml.FindElement(binfiles, "file[2]"), xml.FindElement(root, "xml.binfiles.file[2]"));
    EXPECT_EQ(xml.FindElement(root, "xml.binfiles.file[4]"), nullptr);
    EXPECT_EQ(xml.FindElement(root, "xml.nothing.file"), nullptr);
    EXPECT_EQ(xml.FindElement(nullptr, "xml"), nullptr);
    EXPECT_EQ(xml.GetText(nullptr, "xml.program.text"), "");
    EXPECT_EQ(xml.CountElements(nullptr, "xml"), 0);
}

TEST_F(XmlQueryTest, AnyOrderOfLookupsGivesTheSameElements) {
    // Lookups in turn forwards, backwards and between two lists of the same name.
    const TXMLNode* root = xml.Root();
    const int order[] = {1, 2, 3, 3, 2, 1, 3, 1, 4, 2};
    for (const int n : order) {
        const std::string path = "xml.binfiles.file[" + std::to_string(n) + "]";
        const TXMLNode* expected = xml.Root()->FirstChild->FirstChild->Next->FirstChild;
        for (int i = 1; i < n && expected != nullptr; ++i) {
            expected = expected->Next;
        }
        EXPECT_EQ(xml.FindElement(root, path), expected) << path;
        EXPECT_EQ(xml.FindElement(root, "xml.dup"), xml.FindElement(root, "xml.dup[1]"));
    }
}

TEST(XmlQueryQueriesBeforeLoad, FindNothing) {
    TXML xml;
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_EQ(xml.GetText(xml.Root(), "xml.program.text"), "");
    EXPECT_EQ(xml.GetStream(xml.Root(), "xml.program.text"), nullptr);
    EXPECT_EQ(xml.CountElements(xml.Root(), "xml.binfiles.file"), 0);
}

TEST(XmlQueryPackage, ExamplePackageReadsBack) {
    TXML xml;
    xml.LoadFromBytes(encodeTree(test::examplePackage()), "setup.nqsp");
    const TXMLNode* root = xml.Root();
    EXPECT_EQ(xml.GetText(root, kScriptPath), test::kExampleScript);
    EXPECT_EQ(xml.CountElements(root, kFileCountPath), 2);
    EXPECT_EQ(xml.GetText(root, packageFileIdPath(1)), "logo");
    EXPECT_EQ(xml.GetText(root, packageFileIdPath(2)), "main");
    EXPECT_EQ(xml.GetText(root, "xml.binfiles.file[2].ID"), "main");
    // A value with zero bytes comes back whole.
    const auto stream = xml.GetStream(root, packageFileContentPath(2));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size(), static_cast<qint64>(test::kExampleMain.size()));
    EXPECT_EQ(stream->readAll().toStdString(), test::kExampleMain);
    EXPECT_EQ(xml.GetText(root, packageFileContentPath(2)), test::kExampleMain);
}

TEST(XmlQueryPackage, MissingOrEmptyFileListCountsZero) {
    TreeElement withoutBinfiles;
    withoutBinfiles.addChild("xml").addChild("program").addAttribute("text", std::string("x"));
    for (const TreeElement& tree : {withoutBinfiles, makeSetupPackage(std::string("x"), {})}) {
        TXML xml;
        xml.LoadFromBytes(encodeTree(tree), "p.nqsp");
        EXPECT_EQ(xml.CountElements(xml.Root(), kFileCountPath), 0);
        EXPECT_EQ(xml.GetText(xml.Root(), packageFileIdPath(1)), "");
    }
}

TEST(XmlQueryPackage, IdsCompareByteForByteAndDuplicatesKeepTheirOrder) {
    TXML xml;
    xml.LoadFromBytes(encodeTree(makeSetupPackage(std::string(), {{"Logo", std::string("1")},
                                                                  {"logo", std::string("2")},
                                                                  {"logo", std::string("3")},
                                                                  {"empty", std::string()}})),
                      "p.nqsp");
    const TXMLNode* root = xml.Root();
    // Scripts find a file by scanning the ids in order; the first equal id wins.
    auto firstWithId = [&](const std::string& id) -> std::string {
        const int count = xml.CountElements(root, kFileCountPath);
        for (int n = 1; n <= count; ++n) {
            if (xml.GetText(root, packageFileIdPath(static_cast<unsigned>(n))) == id) {
                return xml.GetText(root, packageFileContentPath(static_cast<unsigned>(n)));
            }
        }
        return "not found";
    };
    EXPECT_EQ(firstWithId("logo"), "2");
    EXPECT_EQ(firstWithId("LOGO"), "not found");
    const auto empty = xml.GetStream(root, packageFileContentPath(4));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0);
}

}  // namespace
}  // namespace nirq
