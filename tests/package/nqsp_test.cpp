// The package tool, run as a program: building, looking into and unpacking packages, exit
// statuses, reproducible output, and ids that try to leave the target folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>

#include "examplepackage.h"
#include "package/xml.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind: its exit code and both output channels, kept apart so that
// a test can tell results from messages. A run that crashed has the status -1.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The arguments go to the program as a list, with no shell in between, so spaces, backslashes and
// brackets in them need no quoting. The call blocks until the program ends, for one minute at the
// longest.
Outcome nqsp(const std::vector<std::string>& arguments, const fs::path& folder = fs::current_path()) {
    QProcess process;
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral(NQSP_PROGRAM), list);
    process.waitForFinished(60000);
    // The exit code means nothing after a crash, so -1 takes its place. The tests expect 0, 1 or
    // 2, and a crash can therefore not pass for an error the tool reported.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// Binary mode keeps line ends and null bytes as they are stored. A file that cannot be opened
// reads as an empty string, so a match with non-empty bytes also proves that the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders, so a test can write "a/sub/b.txt" straight away. The stream is a
// temporary that closes at the end of the statement, which puts the bytes into the file before the
// tool is started.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test works in a temporary folder of its own, which is removed with the fixture. The three
// input files lie in it before the test body runs, so a listing of the folder has to expect them
// as well.
class NqspTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        writeFile(root / "setup.nqs", test::kExampleScript);
        writeFile(root / "logo.bmp", test::kExampleLogo);
        writeFile(root / "main.bin", test::kExampleMain);
    }
    std::string path(const char* name) const { return (root / name).string(); }

    QTemporaryDir dir;
    fs::path root;
};

TEST_F(NqspTest, BuildsTheExamplePackageByteForByte) {
    const Outcome run = nqsp({"build", "--script", path("setup.nqs"), "--file", "logo=" + path("logo.bmp"),
                              "--file", "main=" + path("main.bin"), "-o", path("setup.nqsp")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected tree has its digests, since examplePackage() includes them by default, so the
    // comparison covers the SHA-256 values too.
    EXPECT_EQ(readFile(root / "setup.nqsp"), encodeTree(test::examplePackage()));
}

// An error in the script stops the build: status 1, no package, an existing one unchanged.
// Warnings build; --force builds despite errors; --strict stops at warnings too.
TEST_F(NqspTest, BuildStopsOnScriptErrorsUnlessForcedAndOnWarningsWithStrict) {
    writeFile(root / "error.nqs", "main() {\n  createlink('a', 'b');\n}\n");
    // The reported column 11 is the first of the two spaces inside the literal: print starts at 3,
    // the quote is at 9 and the letter a at 10.
    writeFile(root / "warning.nqs", "main() {\n  print('a  b');\n}\n");
    // An existing target with known bytes shows whether a stopped build touches it.
    writeFile(root / "old.nqsp", "old bytes");
    const auto build = [&](const std::string& script, const std::string& output,
                           std::vector<std::string> options = {}) {
        std::vector<std::string> arguments{"build", "--script", path(script.c_str())};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", path(output.c_str())});
        return nqsp(arguments);
    };

    const Outcome stopped = build("error.nqs", "old.nqsp");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find(path("error.nqs") + ":2:3: error: "), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("--force"), std::string::npos) << stopped.err;
    EXPECT_EQ(readFile(root / "old.nqsp"), "old bytes");

    // --force changes the exit status and lets the package be written, but the error is still
    // reported at its position.
    const Outcome forced = build("error.nqs", "forced.nqsp", {"--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find(":2:3: error: "), std::string::npos) << forced.err;
    EXPECT_TRUE(fs::exists(root / "forced.nqsp"));

    const Outcome warned = build("warning.nqs", "warned.nqsp");
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_NE(warned.err.find(":2:11: warning: "), std::string::npos) << warned.err;
    EXPECT_TRUE(fs::exists(root / "warned.nqsp"));

    EXPECT_EQ(build("warning.nqs", "strict.nqsp", {"--strict"}).status, 1);
    EXPECT_FALSE(fs::exists(root / "strict.nqsp"));
    // The two options contradict each other, so giving both is a usage error with status 2, not a
    // failed build with status 1.
    EXPECT_EQ(build("warning.nqs", "both.nqsp", {"--strict", "--force"}).status, 2);
    EXPECT_FALSE(fs::exists(root / "both.nqsp"));
}

// The package holds the script in Windows-1252, also when it was saved as UTF-8; a character
// that Windows-1252 lacks stops the build at its line and column.
TEST_F(NqspTest, BuildConvertsAUtf8ScriptToWindows1252) {
    // C3 BC and C3 9F are the UTF-8 forms of the two umlaut-word letters that become the single
    // bytes FC and DF. The literal is split before the e because a hex escape takes in every hex
    // digit that follows it.
    writeFile(root / "utf8.nqs",
              "main() {\n  print('Gr\xC3\xBC\xC3\x9F"
              "e');\n}\n");
    ASSERT_EQ(nqsp({"build", "--script", path("utf8.nqs"), "-o", path("utf8.nqsp")}).status, 0);
    // The comparison is exact, so get must write the bare value, without a line end of its own.
    EXPECT_EQ(nqsp({"get", path("utf8.nqsp"), "xml.program.text"}).out,
              "main() {\n  print('Gr\xFC\xDF"
              "e');\n}\n");

    writeFile(root / "arrow.nqs", "main() {\n  print('a \xE2\x86\x92 b');\n}\n");
    // Even --force does not get past a character that cannot be converted. The arrow is three
    // bytes long but counts as one character at column 12, after the quote at 9, the letter at 10
    // and the space at 11.
    const Outcome arrow = nqsp({"build", "--force", "--script", path("arrow.nqs"), "-o", path("arrow.nqsp")});
    EXPECT_EQ(arrow.status, 1);
    EXPECT_NE(arrow.err.find(path("arrow.nqs") + ":2:12: error: Das Zeichen"), std::string::npos)
        << arrow.err;
    EXPECT_FALSE(fs::exists(root / "arrow.nqsp"));
}

// The ids the script names are checked against the files the build packs.
TEST_F(NqspTest, BuildChecksTheScriptsFileIdsAgainstTheFilesItPacks) {
    // Ids are matched with their case, so 'Logo' does not find the packed "logo". The reported
    // column 27 is the L itself, just after the opening quote at 26.
    writeFile(root / "bilder.nqs", "main() {\n  CreateImage('b');\n  SetPictureFromXML('b', 'Logo');\n}\n");
    const Outcome wrong = nqsp({"build", "--script", path("bilder.nqs"), "--file", "logo=" + path("logo.bmp"),
                                "-o", path("bilder.nqsp")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(
        wrong.err.find(
            ":3:27: error: Die Kennung \u201eLogo\u201c gibt es im Paket nicht (gemeint: \u201elogo\u201c?)"),
        std::string::npos)
        << wrong.err;
    EXPECT_FALSE(fs::exists(root / "bilder.nqsp"));
}

TEST_F(NqspTest, ListGetAndCountShowWhatIsInside) {
    writeTreeFile(test::examplePackage(), root / "setup.nqsp");
    const Outcome list = nqsp({"list", path("setup.nqsp")});
    ASSERT_EQ(list.status, 0) << list.err;
    // The sizes are those of the example constants: 19 + 19 + 3 = 41 bytes for the three script
    // lines with their CRLF, and 6 + 13 = 19 for the logo. Ids are shown with their text, the
    // other values by size alone, and the digests in the package get no line.
    EXPECT_EQ(list.out,
              "xml\n"
              "  program\n"
              "    @text  41 Byte\n"
              "  binfiles\n"
              "    file[1]\n"
              "      @id  4 Byte  \"logo\"\n"
              "      @bin  19 Byte\n"
              "    file[2]\n"
              "      @id  4 Byte  \"main\"\n"
              "      @bin  20 Byte\n");

    // The attribute is stored as "text", so this query also checks that the case of the name does
    // not matter.
    const Outcome script = nqsp({"get", path("setup.nqsp"), "xml.program.TEXT"});
    EXPECT_EQ(script.status, 0);
    EXPECT_EQ(script.out, test::kExampleScript);
    // Spaces around the index are accepted.
    EXPECT_EQ(nqsp({"get", path("setup.nqsp"), "xml.binfiles.file[ 2 ].bin"}).out, test::kExampleMain);
    EXPECT_EQ(nqsp({"count", path("setup.nqsp"), "xml.binfiles.file"}).out, "2\n");
    // Counting under an element that does not exist gives 0 and no error, while get on a missing
    // value exits with 1, as the table in the next test shows.
    EXPECT_EQ(nqsp({"count", path("setup.nqsp"), "xml.nothing.file"}).out, "0\n");
}

TEST_F(NqspTest, ErrorsExitWithOneAndUsageErrorsWithTwo) {
    writeTreeFile(test::examplePackage(), root / "setup.nqsp");
    // 100 bytes end inside the third header: the root takes 42 bytes, the xml element 42 + 8 + 3 =
    // 53, so the next node starts at byte 95 and would need to reach 137.
    writeFile(root / "cut.nqsp", encodeTree(test::examplePackage()).substr(0, 100));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;  // a part of standard error
    };
    // Status 2 stands for a call that is wrong in itself, such as a missing argument or an unknown
    // option; status 1 for a well-formed call that fails on its files or its path. An index that
    // is not a number fails in count too, although a missing element merely counts as 0.
    const Case cases[] = {
        {{}, 2, "Aufruf"},
        {{"pack"}, 2, "Unbekannter Befehl"},
        {{"list"}, 2, "Aufruf"},
        {{"get", path("setup.nqsp")}, 2, "Aufruf"},
        {{"build", "--script", path("setup.nqs")}, 2, "-o"},
        {{"build", "--script", path("setup.nqs"), "--file", "ohne-gleich", "-o", path("x.nqsp")},
         2,
         "KENNUNG=DATEI"},
        {{"build", "--script", path("setup.nqs"), "--zip", "-o", path("x.nqsp")}, 2, "--zip"},
        {{"build", "--script", path("fehlt.nqs"), "-o", path("x.nqsp")}, 1, "fehlt.nqs"},
        {{"build", "--script", path("setup.nqs"), "--dir", path("fehlt"), "-o", path("x.nqsp")}, 1, "fehlt"},
        {{"list", path("cut.nqsp")}, 1, "bei Byte"},
        {{"count", path("cut.nqsp"), "xml"}, 1, "cut.nqsp"},
        {{"extract", path("cut.nqsp"), path("out")}, 1, "cut.nqsp"},
        {{"list", path("fehlt.nqsp")}, 1, "fehlt.nqsp"},
        {{"get", path("setup.nqsp"), "xml.program.nothing"}, 1, "xml.program.nothing"},
        {{"get", path("setup.nqsp"), "xml.binfiles.file[x].id"},
         1,
         "\u201ex\u201c ist keine g\u00fcltige ganze Zahl"},
        {{"count", path("setup.nqsp"), "xml.binfiles[zwei].file"}, 1, "zwei"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + " ";
        }
        const Outcome run = nqsp(c.arguments);
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    }
    // The failing builds with an output share this target, so one check shows that none of them
    // left a package. The refused extract must not have created its folder either.
    EXPECT_FALSE(fs::exists(root / "x.nqsp"));
    EXPECT_FALSE(fs::exists(root / "out"));
}

TEST_F(NqspTest, FolderBuildsAreReproducibleAndSkipTheirOwnOutput) {
    // The same files created in different orders give the same package.
    writeFile(root / "a/z.txt", "z");
    writeFile(root / "a/sub/b.txt", "b");
    writeFile(root / "a/m.txt", "m");
    writeFile(root / "b/m.txt", "m");
    writeFile(root / "b/sub/b.txt", "b");
    writeFile(root / "b/z.txt", "z");
    // The output lies inside the very folder being packed, which is the case where a build could
    // take in its own package.
    for (const char* folder : {"a", "b"}) {
        const Outcome run = nqsp({"build", "--script", path("setup.nqs"), "--dir", path(folder), "-o",
                                  path(folder) + "/setup.nqsp"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // A second build into the folder leaves the first package out.
    ASSERT_EQ(
        nqsp({"build", "--script", path("setup.nqs"), "--dir", path("a"), "-o", path("a/setup.nqsp")}).status,
        0);
    const std::string package = readFile(root / "a/setup.nqsp");
    EXPECT_EQ(package, readFile(root / "b/setup.nqsp"));

    TXML xml;
    xml.LoadFromFile(root / "a/setup.nqsp");
    // A package that had taken in setup.nqsp would hold a fourth file. The ids are relative to the
    // folder, use forward slashes and come sorted, whatever order the files were created in.
    ASSERT_EQ(xml.CountElements(xml.Root(), kFileCountPath), 3);
    EXPECT_EQ(xml.GetText(xml.Root(), packageFileIdPath(1)), "m.txt");
    EXPECT_EQ(xml.GetText(xml.Root(), packageFileIdPath(2)), "sub/b.txt");
    EXPECT_EQ(xml.GetText(xml.Root(), packageFileIdPath(3)), "z.txt");
}

TEST_F(NqspTest, ExtractWritesEveryFileAndRefusesIdsThatLeaveTheFolder) {
    fs::create_directories(root / "out");
    fs::create_directories(root / "elsewhere");
    // A link inside the target that points out of it: writing "link/evil" through it would create
    // a file in elsewhere, although the id itself looks harmless.
    fs::create_directory_symlink(root / "elsewhere", root / "out/link");
    writeTreeFile(makeSetupPackage(std::string("s"), {{"ok.txt", std::string("ok")},
                                                      {"sub\\win.txt", std::string("win")},
                                                      {"deep/er/x.bin", std::string("\0x", 2)},
                                                      {"../evil", std::string("1")},
                                                      {"/tmp/evil", std::string("2")},
                                                      {"C:\\evil", std::string("3")},
                                                      {"a/../../evil", std::string("4")},
                                                      {"", std::string("5")},
                                                      {"link/evil", std::string("6")},
                                                      {"ok.txt", std::string("second")},
                                                      {"gr\xfc\xdf"
                                                       "e.txt",
                                                       std::string("umlaut")}}),
                  root / "setup.nqsp");
    const Outcome run = nqsp({"extract", path("setup.nqsp"), path("out")});
    // Refused ids make the exit status 1, but they do not stop the run: the acceptable files
    // around them are still written, as the checks below show.
    EXPECT_EQ(run.status, 1);
    // The empty id appears in the message as a pair of quotes with nothing between them.
    for (const char* refused : {"../evil", "/tmp/evil", "C:\\evil", "a/../../evil", "\u201e\u201c", "link"}) {
        EXPECT_NE(run.err.find(refused), std::string::npos) << refused << "\n" << run.err;
    }
    // Two files have the id "ok.txt"; the first is kept and the second does not overwrite it.
    EXPECT_EQ(readFile(root / "out/ok.txt"), "ok");
    // The backslash in the id separates folders, so the file lands in sub.
    EXPECT_EQ(readFile(root / "out/sub/win.txt"), "win");
    EXPECT_EQ(readFile(root / "out/deep/er/x.bin"), std::string("\0x", 2));
    // The id is stored in Windows-1252, with the bytes FC and DF, while the name on disk is UTF-8.
    EXPECT_EQ(readFile(root / "out/gr\u00fc\u00dfe.txt"), "umlaut");
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(root)) {
        outside.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before the comparison. Both
    // "../evil" and "a/../../evil" would show up here as an extra entry next to out.
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside, (std::vector<std::string>{"elsewhere", "logo.bmp", "main.bin", "out", "setup.nqs",
                                                 "setup.nqsp"}));
}

}  // namespace
}  // namespace nirq
