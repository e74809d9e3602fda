/*
 * Checks what the installer's script functions do on disk, in the registry and in the list kept
 * for uninstalling. Each fixture test works in a temporary home, where C: is the folder drive_c
 * and message boxes go to a recorder. A call is checked from several sides: the files written, the
 * lines in the uninstall list, the entries in the manifest, and the error or box. Two kinds of
 * failure are kept apart: a failed InstallFile throws ScriptError and ends the run, while failed
 * links and registry writes show a box and let the script go on. Refused input must leave both the
 * disk and the list as they were.
 */
#include "installer/installactions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "platform/atomicfile.h"
#include "platform/drives.h"
#include "platform/registry.h"
#include "platform/sha256.h"
#include "script/script_error.h"
#include "support/ansi.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::readFile;
using Lines = std::vector<std::string>;

// The box of a failed registry write; its second line says which file and why.
std::string registryFailure(const std::string& reason) {
    // The reason is joined as it comes, because callers have already passed its text through ansi.
    // A native path inside it thus keeps its own bytes.
    return ansi(u8"Setup konnte keine Daten in die Windows-Registrierdatenbank schreiben.\r") + reason +
           ansi(
               u8"\rWahrscheinlich haben Sie nicht die nötigen Rechte.\r"
               u8"Melden Sie sich als Administrator an, oder fragen Sie Ihren Systemadministrator");
}

// Offers a package of three files, counted from one in package paths: file[1] holds ten bytes with
// a zero byte among them, file[2] is empty, and file[3] begins with "#!". Package, uninstall list
// and recorder are shared by all calls a test makes on actions_, so lines and boxes add up within
// one test.
class InstallActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The length 10 is given because a string built from the bare literal would end at the
        // zero byte, after "Hallo".
        package_.LoadFromBytes(
            encodeTree(makeSetupPackage("main() {}", {{"readme", std::string("Hallo\0Welt", 10)},
                                                      {"leer", std::string()},
                                                      {"prog", std::string("#!/bin/sh\n")}})),
            "test.nqsp");
    }

    // The lines behind the three opening lines.
    Lines recorded() const {
        // A new list already has three lines, so begin() + 3 is valid even when nothing was
        // recorded, and the result is then empty. The local copy makes both iterators come from
        // the same vector.
        const Lines all = uninstall_.lines();
        return Lines(all.begin() + 3, all.end());
    }
    // The argument must be relative: joining an absolute path to an fs::path would replace the
    // part in front of it.
    fs::path drive(const char* rest = "") const { return home_.prefix() / "drive_c" / rest; }

    testing::TemporaryHome home_;
    TXML package_;
    UninstallList uninstall_;
    testing::BoxRecorder boxes_;
    // Built from the three members above it, so it has to stay below them: members are constructed
    // in the order of their declaration.
    InstallActions actions_{package_, uninstall_, boxes_};
};

// Reading down the list meets a folder before its parent, as with "C:\A\B\" and then "C:\A\", so
// removing in that order empties the inner folder first.
TEST_F(InstallActionsTest, InstallFileCreatesTheMissingFoldersDeepestFirst) {
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\A\\B\\x.exe");
    EXPECT_EQ(readFile(drive("A/B/x.exe")), std::string("Hallo\0Welt", 10));
    EXPECT_EQ(recorded(), (Lines{"[ordner]", "C:\\A\\B\\", "C:\\A\\", "[dateien]", "C:\\A\\B\\x.exe"}));

    // Existing folders are not recorded again; both separators split folders.
    actions_.InstallFile("xml.binfiles.file[2].bin", "C:/A/B/C/leer.txt");
    EXPECT_EQ(readFile(drive("A/B/C/leer.txt")), "");
    // New entries go to the front of their section, which puts "C:/A/B/C/" before the older
    // folders and leer.txt before x.exe. A line keeps the separators the script used.
    EXPECT_EQ(recorded(), (Lines{"[ordner]", "C:/A/B/C/", "C:\\A\\B\\", "C:\\A\\", "[dateien]",
                                 "C:/A/B/C/leer.txt", "C:\\A\\B\\x.exe"}));
    // The file is there but empty, so 0 is its true size here.
    EXPECT_EQ(actions_.getFileSizeFromXML("xml.binfiles.file[2].bin"), 0);
}

// A folder typed by a person, several new levels with names Windows-1252 cannot express: its
// drive letter stands for a folder whose parents do not exist yet either.
TEST_F(InstallActionsTest, ABoundDriveRootIsMadeWithTheFoldersAboveIt) {
    const fs::path typed =
        home_.home() / "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80" / "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
    // Binds a letter to the folder before anything exists on disk; from here on the script's path
    // names it only through that letter.
    const std::string root = std::string(1, driveLetterFor(typed)) + ":\\";
    actions_.InstallFile("xml.binfiles.file[1].bin", root + "Schollix\\x.exe");
    EXPECT_EQ(readFile(typed / "Schollix/x.exe"), std::string("Hallo\0Welt", 10));
    // Two new folders lie above "Schollix", but only the inner one is the drive's root. The outer
    // one is created too, yet it has no name under this letter and so gets no line.
    EXPECT_EQ(recorded(),
              (Lines{"[ordner]", root + "Schollix\\", root, "[dateien]", root + "Schollix\\x.exe"}));
}

// Neither target name has an extension, so a name cannot tell the two apart. What differs is the
// packed file: the one beginning with "#!" gets the execute bit, the plain text does not.
TEST_F(InstallActionsTest, InstalledProgramsMayRunOtherFilesMayNot) {
    actions_.InstallFile("xml.binfiles.file[3].bin", "C:\\P\\start");
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\P\\liesmich");
    struct stat program {
    }, document{};
    ASSERT_EQ(::stat(drive("P/start").c_str(), &program), 0);
    ASSERT_EQ(::stat(drive("P/liesmich").c_str(), &document), 0);
    EXPECT_TRUE(program.st_mode & S_IXUSR);
    EXPECT_FALSE(document.st_mode & S_IXUSR);
}

TEST_F(InstallActionsTest, FailedInstallationsEndTheRunAndLeaveNoTrace) {
    // The first two cases fail on the package side, by a file number that is too high and by an
    // unknown attribute. The other two fail on the target, which is a folder or has no name.
    const struct {
        const char* packagePath;
        const char* target;
        std::u8string_view message;
    } cases[] = {
        {"xml.binfiles.file[9].bin", "C:\\Neu\\x",
         u8"Das Installationspaket enthält unter „xml.binfiles.file[9].bin“ keine Datei."},
        {"xml.binfiles.file[1].gibtsnicht", "C:\\Neu\\x",
         u8"Das Installationspaket enthält unter „xml.binfiles.file[1].gibtsnicht“ keine Datei."},
        {"xml.binfiles.file[1].bin", "C:\\Ordner",
         u8"Die Datei „C:\\Ordner“ kann nicht erstellt werden: Am Ziel steht ein Ordner."},
        {"xml.binfiles.file[1].bin", "",
         u8"Die Datei „“ kann nicht erstellt werden: Der Dateiname ist leer."},
    };
    fs::create_directories(drive("Ordner"));
    for (const auto& c : cases) {
        try {
            actions_.InstallFile(c.packagePath, c.target);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.packagePath << " -> " << c.target;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.message(), ansi(c.message));
        }
    }
    EXPECT_EQ(recorded(), Lines{});
    EXPECT_FALSE(fs::exists(drive("Neu")));  // the package is asked first, before any folder is made
    // An empty "Ordner", and "Ordner" as the only entry on the drive, also rule out a temporary
    // file left by a failed write.
    EXPECT_TRUE(fs::is_empty(drive("Ordner")));
    EXPECT_EQ(std::distance(fs::directory_iterator(drive()), fs::directory_iterator()), 1);
}

// "Datei" is a file, so neither it nor "Unter" below it counts as an existing folder. Both get a
// folder line before creating them fails, and no "[dateien]" section follows because the file was
// not written.
TEST_F(InstallActionsTest, AFolderThatCannotBeMadeIsRecordedButTheFileFails) {
    fs::create_directories(drive());
    ASSERT_TRUE(writeFileAtomically(drive("Datei"), "x"));
    EXPECT_THROW(actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Datei\\Unter\\x"), ScriptError);
    EXPECT_EQ(recorded(), (Lines{"[ordner]", "C:\\Datei\\Unter\\", "C:\\Datei\\"}));
}

TEST_F(InstallActionsTest, RegistryValuesAndTheirUninstallLines) {
    // A value path is cut at its first and last backslash.
    // "HKEY_LOCAL_MACHINE\Software\Firma\Pfad" gives that root, the key "Software\Firma" and the
    // value "Pfad"; its line joins root and key with two backslashes. HKEY_CLASSES_ROOT is stored
    // under the current user, though its line keeps the name as written. A lone word becomes a
    // value directly under the current user, a backslash at the end means an empty value name, and
    // an empty part inside the key makes the write fail.
    const struct {
        const char* valuePath;
        RegistryRoot root;
        const char* key;
        const char* valueName;
        const char* line;  // nullptr: the write fails
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Firma\\Pfad", RegistryRoot::LocalMachine, "Software\\Firma", "Pfad",
         "HKEY_LOCAL_MACHINE\\\\Software\\Firma"},
        {"HKEY_CURRENT_USER\\Wert", RegistryRoot::CurrentUser, "", "Wert", "HKEY_CURRENT_USER\\\\"},
        {"HKEY_CLASSES_ROOT\\Software\\Typ", RegistryRoot::CurrentUser, "Software", "Typ",
         "HKEY_CLASSES_ROOT\\\\Software"},
        {"Allein", RegistryRoot::CurrentUser, "", "Allein", "Allein\\\\"},
        {"HKEY_CURRENT_USER\\Software\\Firma\\", RegistryRoot::CurrentUser, "Software\\Firma", "",
         "HKEY_CURRENT_USER\\\\Software\\Firma"},
        {"HKEY_CURRENT_USER\\Software\\\\Leer\\Wert", RegistryRoot::CurrentUser, "", "", nullptr},
    };
    for (const auto& c : cases) {
        // A list of its own for each case lets the whole list be compared without lines from
        // earlier cases.
        UninstallList uninstall;
        InstallActions actions(package_, uninstall, boxes_);
        actions.WriteRegistryString(c.valuePath, "Text");
        if (!c.line) {
            // The recorder is shared by the cases, and the failing one comes last, so a count of
            // one also shows that the successful writes raised no box.
            ASSERT_EQ(boxes_.boxes.size(), 1u) << c.valuePath;
            EXPECT_EQ(boxes_.boxes[0],
                      (testing::RecordedBox{registryFailure(ansi(u8"Ungültiger Schlüssel: "
                                                                 u8"\\Software\\\\Leer")),
                                            "Unkritischer Fehler", MessageIcon::Error, MessageButtons::Ok}));
            EXPECT_EQ(uninstall.lines().size(), 3u) << c.valuePath;
            continue;
        }
        EXPECT_EQ(readRegistryString(c.root, c.key, c.valueName).value, "Text") << c.valuePath;
        // The first two lines are compared with themselves, so only the empty third line and the
        // sections behind it are really tested.
        EXPECT_EQ(uninstall.lines(), (Lines{uninstall.lines()[0], uninstall.lines()[1], "", "[registry]",
                                            c.line, "[registrywerte]", c.valuePath}))
            << c.valuePath;
    }
}

TEST_F(InstallActionsTest, RegistryFailuresAndRefusedNamesNameTheReason) {
    fs::create_directories(home_.prefix() / "registry");
    const fs::path file = home_.prefix() / "registry/HKEY_CURRENT_USER.reg";
    ASSERT_TRUE(writeFileAtomically(file, "kaputt\n"));
    // Only the first case reaches the damaged file. The others also concern names, and they report
    // the name although some would go to that same file, so names are checked first. The last path
    // does not end in a bracket, but its key line would: root and key joined give
    // "[HKEY_CURRENT_USER\\Software]", which reads like a section header.
    const struct {
        const char* valuePath;
        std::string reason;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Wert",
         ansi(u8"Die Datei „") + file.string() +
             ansi(u8"“ ist beschädigt (Zeile 1: Wert außerhalb eines Schlüssels)")},
        {"HKEY_\nLOCAL\\Software\\Wert", ansi(u8"Ungültiger Name der Wurzel: HKEY_\nLOCAL")},
        {"HKEY_CURRENT_USER\\Software\\Wert\r\n[dateien]",
         ansi(u8"Ungültiger Name des Werts: Wert\r\n[dateien]")},
        {"[dateien]",
         ansi(u8"Der Pfad „[dateien]“ sähe in den Deinstallationsdaten wie der Kopf eines Abschnitts aus")},
        {"[HKEY_CURRENT_USER\\Software]\\Wert",
         ansi(
             u8"Der Pfad „[HKEY_CURRENT_USER\\Software]\\Wert“ sähe in den Deinstallationsdaten wie der Kopf "
             u8"eines Abschnitts aus")},
    };
    for (const auto& c : cases) {
        // Each case is to show exactly one box, so those of the case before must go.
        boxes_.boxes.clear();
        actions_.WriteRegistryString(c.valuePath, "x");
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.valuePath;
        EXPECT_EQ(boxes_.boxes[0].text, registryFailure(c.reason)) << c.valuePath;
        EXPECT_EQ(recorded(), Lines{}) << c.valuePath;
    }
    // A damaged registry file is left as it is. Writing a new one over it would lose whatever else
    // it held.
    EXPECT_EQ(readFile(file), "kaputt\n");
}

TEST_F(InstallActionsTest, LinksAreLauncherFilesRecordedWithTheirFolders) {
    actions_.createLink("C:\\Menue\\Nirq\\Spiel.desktop", "C:\\Programme\\Nirq\\schollix");
    // The launcher holds the native path of its target, in quotes. The target was not installed
    // here, so a link does not depend on it.
    EXPECT_NE(readFile(drive("Menue/Nirq/Spiel.desktop"))
                  .find("Exec=\"" + drive("Programme/Nirq/schollix").string()),
              std::string::npos);
    EXPECT_EQ(recorded(), (Lines{"[ordner]", "C:\\Menue\\Nirq\\", "C:\\Menue\\", "[dateien]",
                                 "C:\\Menue\\Nirq\\Spiel.desktop"}));

    // A link that cannot be written is reported and not recorded.
    fs::create_directories(drive("Menue/Nirq/Kaputt.desktop"));
    actions_.createLink("C:\\Menue\\Nirq\\Kaputt.desktop", "x");
    // New file lines go to the front, so a line for the failed link would have pushed this one
    // from place 4 to 5.
    EXPECT_EQ(recorded()[4], "C:\\Menue\\Nirq\\Spiel.desktop");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0],
              (testing::RecordedBox{ansi(u8"Die Verknüpfung „C:\\Menue\\Nirq\\Kaputt.desktop“ kann "
                                         u8"nicht angelegt werden: Am Ziel steht ein Ordner."),
                                    "Unkritischer Fehler", MessageIcon::Error, MessageButtons::Ok}));
}

TEST_F(InstallActionsTest, LinkIconAndTerminalRewriteTheLauncherAndRecordNothingMore) {
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Nirq\\icon.png");
    actions_.createLink("C:\\Menue\\Spiel.desktop", "C:\\Nirq\\schollix");
    // Taken after the launcher was made, to show that the later rewrites add no line.
    const Lines before = recorded();

    EXPECT_TRUE(actions_.SetLinkIcon("C:\\Menue\\Spiel.desktop", "C:\\Nirq\\icon.png"));
    EXPECT_TRUE(actions_.SetLinkTerminal("C:\\Menue\\Spiel.desktop", true));
    EXPECT_TRUE(actions_.SetLinkTerminal("C:\\Menue\\Spiel.desktop", false));  // replaces the first
    // The whole text is compared, so a setting that was added twice instead of replaced would
    // show. "Name" is the file name without its extension.
    EXPECT_EQ(readFile(drive("Menue/Spiel.desktop")),
              "[Desktop Entry]\nType=Application\nName=Spiel\nExec=\"" + drive("Nirq/schollix").string() +
                  "\"\nComment=Link by Nirq\nIcon=" + drive("Nirq/icon.png").string() + "\nTerminal=false\n");
    struct stat info {};
    ASSERT_EQ(::stat(drive("Menue/Spiel.desktop").c_str(), &info), 0);
    // Rewriting must keep the execute bit as well as the text; a file written afresh with default
    // rights would lose it.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    EXPECT_EQ(recorded(), before);

    // No launcher, no icon file, or a file that is no launcher: nothing changes.
    EXPECT_FALSE(actions_.SetLinkIcon("C:\\Menue\\Fehlt.desktop", "C:\\Nirq\\icon.png"));
    EXPECT_FALSE(actions_.SetLinkIcon("C:\\Menue\\Spiel.desktop", "C:\\Nirq\\fehlt.png"));
    // The file exists but is no launcher, so it must come through unchanged, as the next check
    // shows byte for byte.
    EXPECT_FALSE(actions_.SetLinkTerminal("C:\\Nirq\\icon.png", true));
    EXPECT_EQ(readFile(drive("Nirq/icon.png")), std::string("Hallo\0Welt", 10));
    EXPECT_FALSE(fs::exists(drive("Menue/Fehlt.desktop")));
}

// A launcher is no longer "Link by Nirq": its comment and its menu categories; a line break or
// a category that is no name changes nothing.
TEST_F(InstallActionsTest, LinkCommentAndCategoriesRewriteTheLauncher) {
    actions_.createLink("C:\\Menue\\Spiel.desktop", "C:\\Nirq\\schollix");
    // The script passes the single byte FC; the launcher is written in UTF-8, where the same
    // letter is C3 BC.
    EXPECT_TRUE(actions_.SetLinkComment("C:\\Menue\\Spiel.desktop", "Gold sammeln, schnell klicken \xFC"));
    // The list is written with a closing semicolon that the argument lacks.
    EXPECT_TRUE(actions_.SetLinkCategories("C:\\Menue\\Spiel.desktop", "Game;LogicGame"));
    const std::string launcher = readFile(drive("Menue/Spiel.desktop"));
    EXPECT_NE(launcher.find("\nComment=Gold sammeln, schnell klicken \xC3\xBC\n"), std::string::npos)
        << launcher;
    EXPECT_EQ(launcher.find("Link by Nirq"), std::string::npos);
    EXPECT_NE(launcher.find("\nCategories=Game;LogicGame;\n"), std::string::npos) << launcher;
    // Scripts write commas: a ';' in a script's string ends the statement.
    EXPECT_TRUE(actions_.SetLinkCategories("C:\\Menue\\Spiel.desktop", "Game,LogicGame,"));
    // Commas become semicolons and the one at the end is not doubled, so the file comes out
    // identical to the one before.
    EXPECT_EQ(readFile(drive("Menue/Spiel.desktop")), launcher);

    // Refused are lists without a name or with an empty one in the middle, and names with a space,
    // a byte outside ASCII or a line break. The last entry would otherwise add an "Exec" line of
    // its own to the launcher.
    for (const char* bad :
         {"", ";", ",", "Game;;Logic", "Game,,Logic", "Game LogicGame", "Spiel\xE4;", "Game\nExec=rm"}) {
        EXPECT_FALSE(actions_.SetLinkCategories("C:\\Menue\\Spiel.desktop", bad)) << bad;
    }
    EXPECT_FALSE(actions_.SetLinkComment("C:\\Menue\\Spiel.desktop", "zwei\nZeilen"));
    EXPECT_FALSE(actions_.SetLinkComment("C:\\Menue\\Fehlt.desktop", "Kommentar"));
    EXPECT_EQ(readFile(drive("Menue/Spiel.desktop")), launcher);
}

// What a script needs to find an earlier installation and room for a new one.
TEST_F(InstallActionsTest, FilesRegistryValuesAndFreeSpaceCanBeAskedFor) {
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Nirq\\liesmich.txt");
    EXPECT_TRUE(actions_.fileExists("C:\\Nirq\\liesmich.txt"));
    // Native paths are accepted as well as paths with a drive letter.
    EXPECT_TRUE(actions_.fileExists(drive("Nirq/liesmich.txt").string()));
    EXPECT_FALSE(actions_.fileExists("C:\\Nirq"));  // a folder
    EXPECT_FALSE(actions_.fileExists("C:\\Nirq\\fehlt.txt"));
    EXPECT_FALSE(actions_.fileExists(""));

    actions_.WriteRegistryString("HKEY_CURRENT_USER\\Software\\Nirq\\Ordner", "C:\\Nirq");
    EXPECT_EQ(actions_.ReadRegistryString("HKEY_CURRENT_USER\\Software\\Nirq\\Ordner"), "C:\\Nirq");
    // A missing value reads as an empty string, without a box. The next line shows that the roots
    // are kept apart: what was written for the current user is not found under the local machine.
    EXPECT_EQ(actions_.ReadRegistryString("HKEY_CURRENT_USER\\Software\\Nirq\\Fehlt"), "");
    EXPECT_EQ(actions_.ReadRegistryString("HKEY_LOCAL_MACHINE\\Software\\Nirq\\Ordner"), "");
    // The test did not write this value; a new home supplies it, as a native path.
    EXPECT_EQ(actions_.ReadRegistryString("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                          "ProgramFilesDir"),
              (home_.home() / ".local/opt").string());

    // The folder need not exist: its nearest existing parent counts.
    const std::error_code none;
    // Free space is counted in units of 1024 * 1024 bytes. The division comes before the cast, so
    // the number fits into 32 bits on ordinary disks.
    const auto available = static_cast<int32_t>(fs::space(home_.root()).available / (1024 * 1024));
    for (const std::string& folder :
         {home_.root().string(), (home_.root() / "neu/tiefer").string(), std::string("C:\\Programme\\Neu")}) {
        // Other programs may use the disk between the two measurements, hence the tolerance of 64.
        EXPECT_NEAR(actions_.getFreeDiskSpace(folder), available, 64) << folder;
    }
    // An empty name has no parent to fall back on, and -1 cannot be mistaken for a full disk.
    EXPECT_EQ(actions_.getFreeDiskSpace(""), -1);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(InstallActionsTest, StandardFoldersAreNativeAndRecordNothing) {
    EXPECT_EQ(actions_.getDesktopDir(), (home_.home() / "Desktop").string());
    EXPECT_EQ(actions_.getStartmenuDir(), (home_.home() / ".local/share/applications").string());
    EXPECT_EQ(actions_.getProgramFilesDir(), (home_.home() / ".local/opt").string());

    // Mixes both notations, a native folder followed by backslashes, as a script does when it
    // appends to the result of getProgramFilesDir.
    actions_.InstallFile("xml.binfiles.file[1].bin", actions_.getProgramFilesDir() + "\\Firma\\liesmich.txt");
    EXPECT_EQ(readFile(home_.home() / ".local/opt/Firma/liesmich.txt"), std::string("Hallo\0Welt", 10));
    EXPECT_EQ(recorded()[1], actions_.getProgramFilesDir() + "\\Firma\\");
    EXPECT_EQ(recorded()[0], "[ordner]");
    // The files section follows right after one folder line, so ".local/opt" itself is not
    // recorded, only "Firma" below it.
    EXPECT_EQ(recorded()[2], "[dateien]");
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(InstallActionsTest, AMissingProgramFilesKeyIsReported) {
    fs::create_directories(home_.prefix() / "registry");
    // A readable registry file that lacks the value. It is taken as it stands: the folder is not
    // filled in, and the caller gets an empty string and a box, but no exception.
    ASSERT_TRUE(writeFileAtomically(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg", "[Software]\n"));
    EXPECT_EQ(actions_.getProgramFilesDir(), "");
    EXPECT_EQ(boxes_.boxes,
              (std::vector<testing::RecordedBox>{{"Konnte Programm-Ordner nicht finden!", "Fehler",
                                                  MessageIcon::Error, MessageButtons::Ok}}));
}

TEST_F(InstallActionsTest, StartMenuItemsAreItsSubfoldersOnly) {
    EXPECT_EQ(actions_.getStartmenuItems(), Lines{});
    const fs::path menu = home_.home() / ".local/share/applications";
    fs::create_directories(menu / "Spiele");
    fs::create_directories(menu / "Büro");
    // A plain file in the menu folder, which must not turn up among the items.
    ASSERT_TRUE(writeFileAtomically(menu / "datei.desktop", ""));
    Lines items = actions_.getStartmenuItems();
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (Lines{ansi(u8"Büro"), "Spiele"}));
}

TEST_F(InstallActionsTest, PackageTextsSizesAndCounts) {
    EXPECT_EQ(actions_.getStringFromXML("xml.binfiles.file[2].id"), "leer");
    EXPECT_EQ(actions_.getStringFromXML("xml.binfiles.file[2].fehlt"), "");
    // The attribute is found in capitals too. The result is 10, so the zero byte does not end the
    // count.
    EXPECT_EQ(actions_.getFileSizeFromXML("xml.binfiles.file[1].BIN"), 10);
    // There is no fourth file. The size is 0 then, the same answer as for an empty file, so the
    // size alone does not tell whether a file exists.
    EXPECT_EQ(actions_.getFileSizeFromXML("xml.binfiles.file[4].bin"), 0);
    EXPECT_EQ(actions_.getTokenNumber("xml.binfiles.file"), 3);

    TXML empty;
    empty.LoadFromBytes(encodeTree(makeSetupPackage("", {})), "leer.nqsp");
    UninstallList uninstall;
    InstallActions actions(empty, uninstall, boxes_);
    EXPECT_EQ(actions.getTokenNumber("xml.binfiles.file"), 0);
}

TEST(ExtractFileDrive, DrivesAndNetworkShares) {
    // A drive is a letter with its colon, in the case it was written. For a share it is server and
    // share name, so "\\server\share\a\b" gives "\\server\share". A single leading backslash, a
    // native path or a letter without a colon gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Programme\\x", "C:"},
        {"d:", "d:"},
        {"\\\\server\\share\\a\\b", "\\\\server\\share"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server", "\\\\server"},
        {"\\Programme", ""},
        {"/usr/bin", ""},
        {"", ""},
        {"C", ""},
    };
    for (const auto& [path, drive] : cases) {
        EXPECT_EQ(extractFileDrive(path), drive) << path;
    }
}

TEST_F(InstallActionsTest, DirectoryExistsWithOrWithoutTrailingSeparator) {
    fs::create_directories(drive("Da"));
    EXPECT_TRUE(actions_.directoryExists("C:\\Da"));
    EXPECT_TRUE(actions_.directoryExists("C:\\Da\\"));
    // The root exists because creating "Da" made the folder that stands for C: as well.
    EXPECT_TRUE(actions_.directoryExists("C:\\"));
    EXPECT_FALSE(actions_.directoryExists("C:\\Fehlt"));
    EXPECT_FALSE(actions_.directoryExists(""));
}

TEST_F(InstallActionsTest,
       NamesAndLinesThatWouldBreakTheUninstallDataAreRefusedAndNothingIsWrittenOrRecorded) {
    // The uninstall data is plain text, one entry to a line under section headers, so a name must
    // not be able to end a line or pass for a header. The last two cases name sections that belong
    // to the installer and are closed to scripts.
    const struct {
        const char* what;
        std::function<void(InstallActions&)> call;
    } cases[] = {
        {"InstallFile",
         [](InstallActions& a) {
             // Written as it is, this name would become two lines, and the second,
             // "C:\Wichtig\Daten", would list a file that the installation did not make.
             a.InstallFile("xml.binfiles.file[1].bin", "C:\\Neu\\x\r\nC:\\Wichtig\\Daten");
         }},
        {"createLink",
         [](InstallActions& a) { a.createLink("C:\\Neu\\Link\nC:\\Wichtig\\.desktop", "C:\\x"); }},
        {"SaveUninstallData", [](InstallActions& a) { a.SaveUninstallData("C:\\Neu\\deinstall\n.dat"); }},
        {"AddToUninstallData",
         [](InstallActions& a) { a.AddToUninstallData("dateien", "C:\\a\r\nC:\\Wichtig"); }},
        {"InstallFile with a tab",
         [](InstallActions& a) { a.InstallFile("xml.binfiles.file[1].bin", "C:\\Neu\\a\tb"); }},
        {"InstallFile to a name that reads as a section header",
         [](InstallActions& a) { a.InstallFile("xml.binfiles.file[1].bin", "[dateien]"); }},
        {"createLink with a name that reads as a section header",
         [](InstallActions& a) { a.createLink("[ordner]", "C:\\x"); }},
        {"AddToUninstallData with a line that reads as a section header",
         [](InstallActions& a) { a.AddToUninstallData("programm", "[dateien]"); }},
        {"AddToUninstallData to the installer's record",
         [](InstallActions& a) {
             a.AddToUninstallData("nirq-installation", "datei\t1\tx\t/home/anna/brief.txt");
         }},
        {"AddToUninstallData to the installer's checksum",
         [](InstallActions& a) { a.AddToUninstallData("nirq-pruefsumme", "0"); }},
    };
    for (const auto& c : cases) {
        try {
            c.call(actions_);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ScriptError& error) {
            // Accepts only the three reasons for refusal: control characters, a line like a
            // header, and a section of the installer's own. An error with another cause would fail
            // the test.
            const bool refused =
                error.message().find("Steuerzeichen") != std::string::npos ||
                error.message().find(ansi(u8"wie der Kopf eines Abschnitts")) != std::string::npos ||
                error.message().find(ansi(u8"gehört dem Installationsprogramm")) != std::string::npos;
            EXPECT_TRUE(refused) << c.what << error.message();
        }
        EXPECT_EQ(recorded(), Lines{}) << c.what;
        // The names are checked before any folder is made, so "Neu" must not exist either.
        EXPECT_FALSE(fs::exists(drive("Neu"))) << c.what;
    }
}

// The package keeps a SHA-256 beside each file; the bytes written are checked against it before
// the file gets its name, and the same digest goes into the installation's record.
TEST_F(InstallActionsTest, PackedFilesAreCheckedAgainstTheirDigestWhileWritten) {
    TreeElement tree = makeSetupPackage("main() {}", {{"gut", std::string("Hallo")},
                                                      {"falsch", std::string("Hallo")},
                                                      {"kaputt", std::string("Hallo")},
                                                      {"ohne", std::string("Hallo")}});
    // Reaches the packed files by position. files[0] to files[3] here are file[1] to file[4] in
    // package paths, and the digest is the third and last attribute of each.
    auto& files = tree.children[0].children[1].children;
    // A well-formed digest, but of "hallo" with a small h, while the content is "Hallo". The next
    // line puts in text that is no digest at all, and the one after removes the attribute.
    files[1].attributes[2].value = sha256Hex("hallo");
    files[2].attributes[2].value = std::string("keine Pruefsumme");
    files[3].attributes.pop_back();
    TXML package;
    package.LoadFromBytes(encodeTree(tree), "test.nqsp");
    InstallActions actions(package, uninstall_, boxes_);

    actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Ziel\\gut.txt");
    actions.InstallFile("xml.binfiles.file[4].bin", "C:\\Ziel\\ohne.txt");  // installs as before
    // A wrong digest and an unreadable one lead to the same message, so text that is no digest
    // does not count as a missing one.
    for (const char* damaged : {"xml.binfiles.file[2].bin", "xml.binfiles.file[3].bin"}) {
        try {
            actions.InstallFile(damaged, "C:\\Ziel\\kaputt.txt");
            ADD_FAILURE() << damaged << ": no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.message(), ansi(u8"Das Installationspaket ist beschädigt: Der Inhalt unter „") +
                                           damaged +
                                           ansi(u8"“ (für „C:\\Ziel\\kaputt.txt“) stimmt nicht mit seiner "
                                                u8"Prüfsumme überein."));
        }
    }
    EXPECT_FALSE(fs::exists(drive("Ziel/kaputt.txt")));
    EXPECT_EQ(std::distance(fs::directory_iterator(drive("Ziel")), fs::directory_iterator()),
              2);  // no leftover
    // Only the two files that were installed are in the record; the damaged ones left no entry.
    ASSERT_EQ(actions.manifest().files.size(), 2u);
    EXPECT_EQ(actions.manifest().files[0].sha256, sha256Hex("Hallo"));
    EXPECT_EQ(actions.manifest().files[0].size, 5u);
    // The record keeps the native path with links in its folder resolved, not the script's
    // "C:\Ziel\gut.txt".
    EXPECT_EQ(actions.manifest().files[0].path, fs::canonical(drive("Ziel")) / "gut.txt");
}

// Files larger than the copy's piece pass through it piece by piece, the digest beside.
TEST_F(InstallActionsTest, LargeFilesArriveWholeWithTheirDigest) {
    // 7 << 19 is 3670016 bytes; the 3 added make the last piece end at an odd length.
    std::string large((std::size_t{7} << 19) + 3, '\0');  // three and a half pieces and a bit
    for (std::size_t i = 0; i < large.size(); ++i) {
        // The bytes change with their position, so a piece that was lost, repeated or swapped
        // would alter the content.
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const fs::path packageFile = home_.root() / "gross.nqsp";
    // Goes through a package file on disk, where the other digest test loads its package from
    // memory.
    writeTreeFile(makeSetupPackage("main() {}", {{"gross", large}}), packageFile);
    TXML package;
    package.LoadFromFile(packageFile);
    InstallActions actions(package, uninstall_, boxes_);
    actions.InstallFile("xml.binfiles.file[1].bin", "C:\\Ziel\\gross.bin");
    // Compared inside EXPECT_TRUE, so a failure does not print several megabytes.
    EXPECT_TRUE(readFile(drive("Ziel/gross.bin")) == large);
    ASSERT_EQ(actions.manifest().files.size(), 1u);
    EXPECT_EQ(actions.manifest().files[0].sha256, sha256Hex(large));
    EXPECT_EQ(actions.manifest().files[0].size, large.size());
}

TEST_F(InstallActionsTest, TheRecordTellsWhatTheInstallationMadeFromWhatItReplaced) {
    // A file and a registry value from before the installation. They have to be there before the
    // first call, since the record notes what it finds at the moment of writing.
    fs::create_directories(drive("Alt"));
    ASSERT_TRUE(writeFileAtomically(drive("Alt/alt.txt"), "vom Benutzer"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert", "alt"));
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Alt\\alt.txt");
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Neu\\neu.txt");
    actions_.InstallFile("xml.binfiles.file[2].bin", "C:\\Neu\\neu.txt");  // again: still made by it
    actions_.createLink("C:\\Neu\\Start.desktop", "C:\\Neu\\neu.txt");
    ASSERT_TRUE(actions_.SetLinkTerminal("C:\\Neu\\Start.desktop", true));
    actions_.WriteRegistryString("HKEY_CURRENT_USER\\Software\\Alt\\Wert", "neu");
    actions_.WriteRegistryString("HKEY_CURRENT_USER\\Software\\Neu\\Tief\\Wert", "neu");

    const InstallManifest& made = actions_.manifest();
    // Only "Neu" was created; "Alt" was there already and does not belong to the installation.
    ASSERT_EQ(made.folders.size(), 1u);
    EXPECT_EQ(made.folders[0].line, "C:\\Neu\\");
    ASSERT_EQ(made.files.size(), 3u);
    EXPECT_TRUE(made.files[0].existedBefore);
    EXPECT_FALSE(made.files[1].existedBefore);
    // The second InstallFile to neu.txt updated the entry instead of adding one: the size is now
    // that of the empty file[2], while existedBefore stays false although the file was there by
    // then.
    EXPECT_EQ(made.files[1].size, 0u);
    EXPECT_EQ(made.files[2].line, "C:\\Neu\\Start.desktop");
    // SetLinkTerminal changed the launcher after it was recorded, so the digest has to follow.
    // With the old one, the file would look altered later.
    EXPECT_EQ(made.files[2].sha256, sha256Hex(readFile(drive("Neu/Start.desktop"))));  // after the rewrite
    ASSERT_EQ(made.values.size(), 2u);
    EXPECT_TRUE(made.values[0].existedBefore);
    EXPECT_FALSE(made.values[1].existedBefore);
    ASSERT_EQ(made.keys.size(), 1u);
    // Writing the value created "Neu" and "Tief", but only the topmost new key is recorded.
    // "Software" existed because of the value written at the start.
    EXPECT_EQ(made.keys[0].key, (std::vector<std::string>{"Software", "Neu"}));
}

TEST_F(InstallActionsTest, UninstallDataIsSealedWithTheRecordAndReadsBack) {
    actions_.InstallFile("xml.binfiles.file[1].bin", "C:\\Firma\\a.txt");
    actions_.SaveUninstallData("C:\\Firma\\alt.dat");
    actions_.SaveUninstallData("C:\\Firma\\deinstall.dat");
    const std::string text = readFile(drive("Firma/deinstall.dat"));
    const std::optional<SealedUninstallData> data = openUninstallData(text);
    ASSERT_TRUE(data);
    // Compared after the save, so saving must not add a line once the text has been taken.
    EXPECT_EQ(data->listText, uninstall_.text());
    EXPECT_EQ(data->manifest.prefix, home_.prefix());
    // The data saved before is a file of the installation; the data never lists itself.
    ASSERT_EQ(data->manifest.files.size(), 2u);
    EXPECT_EQ(data->manifest.files[1].path.filename(), "alt.dat");
    EXPECT_EQ(data->manifest.files[1].sha256, sha256Hex(readFile(drive("Firma/alt.dat"))));
}

TEST_F(InstallActionsTest, APackageThatChangedIsNotInstalled) {
    const fs::path file = home_.root() / "setup.nqsp";
    // The content is one letter repeated. Packing "b" instead of "a" below gives a package of the
    // same length, so its size does not betray the change.
    const std::string original =
        encodeTree(makeSetupPackage("main() {}", {{"gross", std::string(100000, 'a')}}));
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cut short", [&] { fs::resize_file(file, original.size() / 2); }},
        {"overwritten in place",
         [&] {
             // Opening for both reading and writing does not truncate, so the bytes change within
             // the same file.
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             out << encodeTree(makeSetupPackage("main() {}", {{"gross", std::string(100000, 'b')}}));
         }},
        {"overwritten in place, its time set back",
         [&] {
             struct stat before {};
             // An ASSERT inside the lambda leaves only the lambda, which must return nothing for
             // that to compile.
             ASSERT_EQ(::stat(file.c_str(), &before), 0);
             {
                 // The inner block closes the stream before the times are set back; a write at
                 // closing would move the modification time again.
                 std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                 out << encodeTree(makeSetupPackage("main() {}", {{"gross", std::string(100000, 'b')}}));
             }
             // Access and modification time can be set back, but setting them moves the file's
             // change time forward. Size and modification time therefore match the loaded package,
             // and the change must still be noticed.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         }},
    };
    for (const auto& c : cases) {
        // Puts the original back for each case, since the case before has changed the file.
        ASSERT_TRUE(writeFileAtomically(file, original));
        TXML package;
        package.LoadFromFile(file);
        UninstallList uninstall;
        InstallActions actions(package, uninstall, boxes_);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later modification time
        // The change falls between loading and installing, so the package was intact when it was
        // opened.
        c.change();
        try {
            actions.InstallFile("xml.binfiles.file[1].bin", "C:\\x.bin");
            ADD_FAILURE() << c.what << ": installed";
        } catch (const ScriptError& error) {
            EXPECT_NE(error.message().find(ansi(u8"verändert")), std::string::npos)
                << c.what << error.message();
        }
        EXPECT_FALSE(fs::exists(drive("x.bin"))) << c.what;
        // Just the opening lines: the failed file left no entry in the list.
        EXPECT_EQ(uninstall.lines().size(), 3u) << c.what;
    }
}

}  // namespace
}  // namespace nirq
