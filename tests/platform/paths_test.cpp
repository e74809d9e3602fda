/*
 * Checks the mapping between script paths and native paths in both directions. nativePath leads
 * drive paths into the prefix or to a bound folder; scriptTextFromNative goes back and binds a new
 * letter where a name has no Windows-1252 form. Both rely on drives.txt in the prefix, so the
 * order of calls in a test decides which folder gets which letter. The last tests find a path
 * again from the text Qt shows and choose the prefix folder itself.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <fstream>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

class Paths : public ::testing::Test {
protected:
    // Must stay declared before prefix_, which is initialised from it. Each test gets a new
    // fixture and so starts without bound letters.
    testing::TemporaryHome home_;
    const std::filesystem::path prefix_ = home_.prefix();
};

TEST_F(Paths, ScriptPathsMapIntoThePrefixOrStayNative) {
    struct Case {
        const char* script;
        std::filesystem::path expected;  // relative to the prefix when `inPrefix`
        bool inPrefix;
    };
    // ".." cannot climb above the drive: in C:\a\..\..\..\etc the first one cancels "a", the other
    // two do nothing, and drive_c/etc remains. A leading backslash without a letter means C:,
    // while a leading slash marks a path that is native already. Relative paths only get their
    // separators changed.
    const Case cases[] = {
        {"C:\\Programme\\Foo", "drive_c/Programme/Foo", true},
        {"c:/Programme/Foo/", "drive_c/Programme/Foo", true},
        {"D:\\", "drive_d", true},
        {"C:", "drive_c", true},
        {"C:\\a\\..\\..\\..\\etc", "drive_c/etc", true},
        {"C:\\a\\.\\b", "drive_c/a/b", true},
        {"\\Windows\\x.ini", "drive_c/Windows/x.ini", true},
        {"/usr/share/x", "/usr/share/x", false},
        {"data\\x.txt", "data/x.txt", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path expected = c.inPrefix ? prefix_ / c.expected : c.expected;
        EXPECT_EQ(nativePath(c.script), expected) << c.script;
    }
}

TEST_F(Paths, UmlautsBecomeUtf8AndBack) {
    const std::filesystem::path mapped = nativePath("C:\\Spiele\\Sch\xF6n");
    EXPECT_EQ(mapped, prefix_ / "drive_c" / "Spiele" / "Sch\xC3\xB6n");
    // A single name is enough here; it needs no drive letter because ö has a Windows-1252 form.
    EXPECT_EQ(scriptTextFromNative(mapped.filename()), "Sch\xF6n");
}

TEST_F(Paths, DriveRootExistsOnceMapped) {
    // The result is dropped on purpose, as only the side effect counts: mapping a path creates the
    // root of its drive.
    nativePath("E:\\x");
    EXPECT_TRUE(std::filesystem::is_directory(prefix_ / "drive_e"));
}

// Folders whose names Windows-1252 cannot express reach a script through a bound drive letter.
TEST_F(Paths, FoldersWindows1252CannotNameGetADriveLetter) {
    namespace fs = std::filesystem;
    const fs::path cyrillic = home_.root() / "Дмитрий";
    // The rows build on each other, since letters are handed out from Z downwards. The Cyrillic
    // folder takes Z, and .local\opt below it is expressible and reuses Z. The next folder below
    // it is not, so it takes Y with its full path, and "Ordner" is then told from Y, the nearest
    // bound folder.
    const struct {
        fs::path native;
        std::string script;
    } cases[] = {
        {home_.root() / "plain" / "Sch\xC3\xB6n", (home_.root() / "plain" / "Sch\xF6n").string()},
        {cyrillic, "Z:"},
        {cyrillic / ".local" / "opt", "Z:\\.local\\opt"},
        {cyrillic / "桌面", "Y:"},
        {cyrillic / "桌面" / "Ordner", "Y:\\Ordner"},
        {home_.root() / "M\xFCller" / "x", "X:\\x"},  // a Latin-1 name, not UTF-8
        {home_.root() / "a\\b", "W:"},                // "\" would split the name
        {cyrillic, "Z:"},                             // the same folder keeps its letter
    };
    for (const auto& c : cases) {
        fs::create_directories(c.native);
        EXPECT_EQ(scriptTextFromNative(c.native), c.script) << c.native;
        EXPECT_EQ(nativePath(c.script), c.native) << c.script;
    }
    EXPECT_EQ(nativePath("C:\\x"), prefix_ / "drive_c" / "x");   // C: keeps its meaning
    EXPECT_EQ(nativePath("Z:\\..\\..\\etc"), cyrillic / "etc");  // ".." stops at the bound folder

    // Entries stand in the order they were bound. Valid UTF-8 is written as it is, whereas a stray
    // byte and a backslash become \x and two hex digits, 0x5C for the backslash.
    EXPECT_EQ(testing::readFile(prefix_ / "drives.txt"),
              "; Laufwerke f\xC3\xBCr Ordner, deren Namen Windows-1252 nicht ausdr\xC3\xBC"
              "cken kann\n"
              "Z:=" +
                  cyrillic.string() + "\n" + "Y:=" + (cyrillic / "桌面").string() + "\n" +
                  "X:=" + (home_.root() / "M\\xFCller").string() + "\n" +
                  "W:=" + (home_.root() / "a\\x5Cb").string() + "\n");
}

TEST_F(Paths, LettersInUseAreNotBoundAndRunningOutIsAnError) {
    namespace fs = std::filesystem;
    fs::create_directories(prefix_ / "drive_z");  // a script wrote to Z: before
    const fs::path folder = home_.root() / "Ωmega";
    // Z is skipped because its folder exists in the prefix. The letter goes to the parent with the
    // unnameable name, and "0" stays as the rest of the path.
    EXPECT_EQ(scriptTextFromNative(folder / "0"), "Y:\\0");
    // Takes the 21 letters from X down to D, each for a folder of its own.
    for (char letter = 'X'; letter >= 'D'; --letter) {
        EXPECT_EQ(scriptTextFromNative(home_.root() / ("Ω" + std::string(1, letter))),
                  std::string(1, letter) + ":");
    }
    // Z is in use and Y to D are bound, so no letter is left; C is never handed out.
    EXPECT_THROW(scriptTextFromNative(home_.root() / "Ωzuviel"), PathError);
    EXPECT_THROW(scriptTextFromNative("relativ/Ω"), PathError);
    EXPECT_EQ(nativePath("Z:\\x"), prefix_ / "drive_z" / "x");
}

TEST_F(Paths, ADamagedDriveTableIsAnErrorNotAnotherFolder) {
    std::filesystem::create_directories(prefix_);
    // In turn: a relative target, a key without its colon, a letter bound twice, a raw byte that
    // is no UTF-8 and should be escaped, and the reserved letter C.
    for (const char* table : {"Z:=relativ\n", "Q=/x\n", "Z:=/a\nZ:=/b\n", "Z:=/M\xFCller\n", "C:=/x\n"}) {
        std::ofstream(prefix_ / "drives.txt", std::ios::binary | std::ios::trunc) << table;
        EXPECT_THROW(nativePath("Z:\\x"), PathError) << table;
        EXPECT_THROW(scriptTextFromNative(home_.root() / "Ω"), PathError) << table;
        // A failed call must leave the table as it was, so that no binding in it is lost.
        EXPECT_EQ(testing::readFile(prefix_ / "drives.txt"), table);
    }
}

// Qt shows a name that is no UTF-8 with U+FFFD; the path is found again by its bytes.
TEST_F(Paths, APathQtShowsIsFoundAgainByTheBytesOfItsNames) {
    namespace fs = std::filesystem;
    const fs::path root = home_.root();
    fs::create_directories(root / "M\xFCller/Spiele/\xC4rger");  // Latin-1 twice
    fs::create_directories(root / "Gleich/a\xE4");               // two names that Qt reads alike
    fs::create_directories(root / "Gleich/a\xF6");
    fs::create_directories(root / "utf8/M\xC3\xBCller");
    // A folder whose name holds U+FFFD itself (made earlier by a program that wrote the name Qt
    // shows) beside the Latin-1 one: it looks the same, so neither is taken.
    fs::create_directories(root / "Ersatz/M\xFCller");
    fs::create_directories(root / "Ersatz/M\xEF\xBF\xBDller");
    const QString base = QString::fromStdString(root.string());
    const struct {
        QString shown;
        std::optional<fs::path> found;
    } cases[] = {
        {base + QStringLiteral(u"/M\uFFFDller/Spiele/\uFFFDrger/"), root / "M\xFCller/Spiele/\xC4rger"},
        {base + QStringLiteral(u"/M\uFFFDller"), root / "M\xFCller"},
        {base + QStringLiteral(u"/utf8/M\u00FCller/"), root / "utf8/M\xC3\xBCller/"},
        {base + QStringLiteral(u"/Gleich/a\uFFFD"), std::nullopt},
        {base + QStringLiteral(u"/Ersatz/M\uFFFDller"), std::nullopt},
        {base + QStringLiteral(u"/M\uFFFDller/fehlt"), std::nullopt},
        {QStringLiteral(u"M\uFFFDller"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(existingPathShownAs(c.shown), c.found) << c.shown.toStdString();
    }
}

TEST(PathsPrefix, FallsBackToXdgDataHomeThenHome) {
    // The prefix variable has to go first, because the two places checked below are only
    // fallbacks.
    unsetenv("NIRQ_PREFIX");
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(prefixFolder(), std::filesystem::path("/tmp/xdg-data/nirq"));
    // With this still set, HOME would not be consulted; without it .local/share is added to HOME.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/tmp/home-x", 1);
    EXPECT_EQ(prefixFolder(), std::filesystem::path("/tmp/home-x/.local/share/nirq"));
}

}  // namespace
}  // namespace nirq
