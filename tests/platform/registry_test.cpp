/*
 * Tests the registry on two levels. RegistryHive holds the keys and values of one root and
 * converts them from and to text; the read, write and undo functions apply this to one file per
 * root in the prefix's registry folder. Text is Windows-1252 in memory and UTF-8 in the file,
 * which is why the expectations pass through ansi and utf8. Many tests compare whole files, so key
 * order and spelling are part of what is fixed here. The later tests deal with damaged files,
 * leftovers of killed writers, concurrent processes and undo.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/atomicfile.h"
#include "platform/registryhive.h"
#include "support/ansi.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::readFile;
using testing::utf8;

TEST(RegistryHive, KeyPathsSplitLikeTheWindowsRegistry) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(RegistryHive::splitKeyPath("\\Software\\Firma"), (Names{"Software", "Firma"}));
    EXPECT_EQ(RegistryHive::splitKeyPath("Software"), (Names{"Software"}));
    // An empty list stands for the root key and is a success, unlike the empty optional that
    // malformed paths give.
    EXPECT_EQ(RegistryHive::splitKeyPath("\\"), Names{});
    EXPECT_EQ(RegistryHive::splitKeyPath(""), Names{});
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\\\\b"));
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\\"));
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\nb"));
    // One character more than the 255 that Windows allows in a key name.
    EXPECT_FALSE(RegistryHive::splitKeyPath(std::string(256, 'k')));
    std::string deep;
    // 513 levels, one more than the 512 that Windows allows.
    for (int i = 0; i < 513; ++i) {
        deep += "\\k";
    }
    EXPECT_FALSE(RegistryHive::splitKeyPath(deep));
}

TEST(RegistryHive, TextFileRoundTripWithEscapesAndUmlauts) {
    RegistryHive hive;
    // The empty path addresses the root key, which the text form writes as "[]".
    hive.setString({}, "Wurzelwert", "w");
    hive.setString({"Software", ansi(u8"Grüße")}, "Pfad", ansi(u8"C:\\Programme\\\"x\"\r\n\t\x01ä"));
    hive.setString({"software", ansi(u8"GRÜßE")}, "", "Standard");  // same key, other spelling
    hive.setString({"SOFTWARE", ansi(u8"Grüße")}, "PFAD", "neu");   // same value, replaced

    // The spelling that came first is kept, so PFAD changes the value but the name stays Pfad.
    // Setting a value in a nested key also creates its parent, hence the [Software] line without
    // values.
    const std::string expected =
        "[]\n\"Wurzelwert\"=\"w\"\n"
        "[Software]\n"
        "[Software\\Grüße]\n\"Pfad\"=\"neu\"\n\"\"=\"Standard\"\n";
    EXPECT_EQ(hive.serialize(), expected);

    hive.setString({"Software", ansi(u8"Grüße")}, "Pfad", ansi(u8"C:\\Programme\\\"x\"\r\n\t\x01ä"));
    const std::string text = hive.serialize();
    // Backslash and quote get a backslash, CR, LF and tab become letters, and the control
    // character 0x01 becomes \x01. The ä is not escaped but written as its two UTF-8 bytes.
    EXPECT_NE(text.find("\"Pfad\"=\"C:\\\\Programme\\\\\\\"x\\\"\\r\\n\\t\\x01\xC3\xA4\""), std::string::npos)
        << text;
    const std::optional<RegistryHive> again = RegistryHive::parse(text);
    ASSERT_TRUE(again);
    // Comparing the text again shows that parsing loses neither order nor spelling.
    EXPECT_EQ(again->serialize(), text);
    const RegistryHive::Key* key = again->findKey({"SOFTWARE", ansi(u8"grüße")});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(again->findValue(*key, "pfad"), ansi(u8"C:\\Programme\\\"x\"\r\n\t\x01ä"));
    EXPECT_EQ(again->findValue(*key, "fehlt"), std::nullopt);
}

TEST(RegistryHive, DamagedFilesAreRejectedWithTheirLine) {
    const struct {
        const char* text;
        std::u8string_view error;
    } cases[] = {
        {"\"a\"=\"b\"\n", u8"Zeile 1: Wert außerhalb eines Schlüssels"},
        {"; Kommentar\n[a\n", u8"Zeile 2: Schlüssel ohne schließende Klammer"},
        {"[a\\\\b]\n", u8"Zeile 1: ungültiger Schlüsselname"},
        {"[a]\nname=wert\n", u8"Zeile 2: Zeile ist weder Schlüssel noch Wert"},
        {"[a]\n\"n\"=\"unterminated\n", u8"Zeile 2: Wert ohne gültigen Text"},
        {"[a]\n\"n\"=\"x\" rest\n", u8"Zeile 2: Wert ohne gültigen Text"},
        {"[a]\n\"n\"=\"\\q\"\n", u8"Zeile 2: Wert ohne gültigen Text"},
        {"[a]\n\"n\"=\"\\x4\"\n", u8"Zeile 2: Wert ohne gültigen Text"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that no message of the row before can pass for this one.
        std::string error;
        EXPECT_FALSE(RegistryHive::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, ansi(c.error)) << c.text;
    }
    // Blank lines, comments and CRLF line ends are no damage.
    EXPECT_TRUE(RegistryHive::parse("\r\n; nur Kommentar\r\n[a]\r\n\"n\"=\"v\"\r\n"));
}

TEST(RegistryHive, FilesThatCannotBeReadExactlyAreDamaged) {
    // The whole text has to convert, comments included: the \xFF in the last row sits in a comment
    // and still makes the file damaged.
    const struct {
        std::string text;
        std::u8string_view error;
    } cases[] = {
        {utf8(u8"[a]\n\"n\"=\"Ωmega 日本\"\n"), u8"Zeile 2: Zeichen, die Windows-1252 nicht kennt"},
        {"[a]\n\"n\"=\"M\xFCller\"\n", u8"Zeile 2: kein gültiges UTF-8"},
        {utf8(u8"[Δ]\n"), u8"Zeile 1: Zeichen, die Windows-1252 nicht kennt"},
        {"; \xFF\n[a]\n", u8"Zeile 1: kein gültiges UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RegistryHive::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, ansi(c.error)) << c.text;
    }
}

TEST(RegistryHive, NamesCompareWithoutCaseButSharpSIsNotDoubleS) {
    // Full Unicode case folding would turn ß into "ss" and merge Maße with Masse. Here ß equals
    // only itself, so "3" replaces the value of Masse and Maße keeps "1", while Ä and ä do count
    // as one letter.
    RegistryHive hive;
    hive.setString({ansi(u8"Maße")}, ansi(u8"Maße"), "1");
    hive.setString({"Masse"}, "Masse", "2");
    hive.setString({ansi(u8"MASSE")}, ansi(u8"MASSE"), "3");  // the same as Masse
    hive.setString({ansi(u8"Äpfel")}, "x", "4");
    hive.setString({ansi(u8"äPFEL")}, "X", "5");  // the same as Äpfel
    EXPECT_EQ(hive.serialize(),
              utf8(u8"[Maße]\n\"Maße\"=\"1\"\n[Masse]\n\"Masse\"=\"3\"\n[Äpfel]\n\"x\"=\"5\"\n"));
    const RegistryHive::Key* key = hive.findKey({ansi(u8"MAßE")});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(hive.findValue(*key, ansi(u8"maße")), "1");
}

class Registry : public ::testing::Test {
protected:
    testing::TemporaryHome home_;
};

TEST_F(Registry, FirstUseSeedsTheProgramFilesFolder) {
    // Nothing was written before, so this read itself has to create the hive file with its
    // default.
    const RegistryLookup lookup =
        readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);
    EXPECT_TRUE(lookup.keyFound);
    EXPECT_EQ(lookup.value, (home_.home() / ".local/opt").string());
    // The parents appear as keys of their own, from the outside in. The stored folder is a native
    // path with forward slashes and needs no escapes.
    EXPECT_EQ(readFile(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"),
              "[Software]\n[Software\\Microsoft]\n[Software\\Microsoft\\Windows]\n"
              "[Software\\Microsoft\\Windows\\CurrentVersion]\n\"ProgramFilesDir\"=\"" +
                  (home_.home() / ".local/opt").string() + "\"\n");
    // The default belongs to LocalMachine alone; the same key under CurrentUser does not exist.
    EXPECT_FALSE(
        readRegistryString(RegistryRoot::CurrentUser, kProgramFilesKey, kProgramFilesValue).keyFound);
}

TEST_F(Registry, WritesGoToTheFileOfTheirRoot) {
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "\\Software\\Firma", "Pfad", "C:\\Firma"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "\\", "Oben", "1"));
    // The root key comes first in the file although its value was written last.
    EXPECT_EQ(readFile(home_.prefix() / "registry/HKEY_CURRENT_USER.reg"),
              "[]\n\"Oben\"=\"1\"\n[Software]\n[Software\\Firma]\n\"Pfad\"=\"C:\\\\Firma\"\n");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "software\\firma", "PFAD").value, "C:\\Firma");
    // Software exists only as the parent of Firma. The key is therefore found while the value is
    // missing, two cases the lookup keeps apart.
    EXPECT_TRUE(readRegistryString(RegistryRoot::CurrentUser, "Software", "Pfad").keyFound);
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software", "Pfad").value, std::nullopt);
    EXPECT_FALSE(fs::exists(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(Registry, DamagedOrUnwritableFilesFailWithoutLosingAnything) {
    fs::create_directories(home_.prefix() / "registry");
    const fs::path file = home_.prefix() / "registry/HKEY_CURRENT_USER.reg";
    const struct {
        std::string text;
        std::u8string_view error;
    } damagedFiles[] = {
        {"[ok]\n\"a\"=\"b\"\nkaputt\n", u8"ist beschädigt (Zeile 3"},
        {utf8(u8"[ok]\n\"a\"=\"Ωmega 日本\"\n"), u8"ist beschädigt (Zeile 2"},
        {"[ok]\n\"a\"=\"M\xFCller\"\n", u8"ist beschädigt (Zeile 2"},
    };
    for (const auto& damaged : damagedFiles) {
        // Puts the damaged text in place directly, past the registry functions, which are to meet
        // it as they would a file edited by hand.
        ASSERT_TRUE(writeFileAtomically(file, damaged.text));
        std::string error;
        EXPECT_FALSE(writeRegistryString(RegistryRoot::CurrentUser, "Software", "x", "y", &error));
        EXPECT_NE(error.find(ansi(damaged.error)), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // The write must give up rather than save the part it could read, which would drop the
        // rest.
        EXPECT_EQ(readFile(file), damaged.text);
        // The key "ok" stands before the damage and is still not found: a damaged file is not used
        // in part.
        EXPECT_FALSE(readRegistryString(RegistryRoot::CurrentUser, "ok", "a").keyFound);
    }

    std::string error;

    EXPECT_FALSE(writeRegistryString(RegistryRoot::LocalMachine, "a\\\\b", "x", "y", &error));
    // The malformed key path is refused before the file is touched, so not even the default values
    // have been written.
    EXPECT_FALSE(fs::exists(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"));

    fs::remove(file);
    fs::create_directory(file);  // a folder where the file belongs: the rename fails
    EXPECT_FALSE(writeRegistryString(RegistryRoot::CurrentUser, "Software", "x", "y", &error));
    EXPECT_EQ(fs::directory_iterator(home_.prefix() / "registry")->path(), file);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("Am Ziel steht ein Ordner"), std::string::npos) << error;
}

// Where the file system has no unnamed files, a killed writer leaves its named temporary file.
// Every registry writer holds the folder's lock, so the next one clears what such a writer left.
TEST_F(Registry, AWriteClearsTheTemporaryFileOfAKilledWriter) {
    const fs::path folder = home_.prefix() / "registry";
    fs::create_directories(folder);
    // Only a name of ".nirq-" and six characters counts as a temporary file. "alt-Ab3dE9" and
    // "zu-lang" are longer and must survive, as must the unrelated notes.
    for (const char* name : {".nirq-Ab3dE9", ".nirq-alt-Ab3dE9", "notizen.txt", ".nirq-zu-lang"}) {
        ASSERT_TRUE(writeFileAtomically(folder / name, "x"));
    }
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software", "x", "y"));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    // Directory order is unspecified. Bytewise, "." sorts before "H" and "H" before "n".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".nirq-alt-Ab3dE9", ".nirq-zu-lang", "HKEY_CURRENT_USER.reg",
                                               "notizen.txt"}));
}

TEST_F(Registry, WritersInSeveralProcessesLoseNoValue) {
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Real processes are needed here, as the writers must exclude each other through the file
        // system and not through shared memory.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int v = 0; v < kValuesEach; ++v) {
                const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
                // The call stands left of &&, so it also runs after an earlier write has failed.
                ok = writeRegistryString(RegistryRoot::CurrentUser, "Software\\Test", name, name) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        // All writers must have ended before the values are counted.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int lost = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int v = 0; v < kValuesEach; ++v) {
            const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
            // A missing value is an empty optional, which differs from any name, so it counts as
            // lost just like a wrong one. All 4 × 25 = 100 values must be there.
            lost +=
                readRegistryString(RegistryRoot::CurrentUser, "Software\\Test", name).value == name ? 0 : 1;
        }
    }
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace nirq

namespace nirq {
namespace {

// Gives a callback that copies what a write reports into `undo`. It holds a reference, so `undo`
// has to outlive the write.
std::function<void(const RegistryWriteUndo&)> learn(RegistryWriteUndo& undo) {
    return [&undo](const RegistryWriteUndo& learned) { undo = learned; };
}

TEST_F(Registry, AnUndoneWriteLeavesTheRegistryAsBefore) {
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert", "alt"));
    // The bytes every undo has to bring back.
    const std::string before = readFile(home_.prefix() / "registry/HKEY_CURRENT_USER.reg");
    const struct {
        const char* key;
        const char* value;
    } writes[] = {
        {"Software\\Alt", "Wert"},          // replaces a value
        {"Software\\Alt", "Neu"},           // a new value in a key that was there
        {"Software\\Firma\\Produkt", "x"},  // new keys
    };
    for (const auto& write : writes) {
        RegistryWriteUndo undo;
        ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, write.key, write.value, "neu", nullptr,
                                        learn(undo)));
        // Undo takes the key as a list of names. The optional can be dereferenced because the
        // paths in the table are well formed.
        ASSERT_TRUE(undoRegistryWrite(RegistryRoot::CurrentUser, *RegistryHive::splitKeyPath(write.key),
                                      write.value, undo));
        // For the last row this means that both Firma and Produkt are gone again, while Software,
        // which was there before, stays.
        EXPECT_EQ(readFile(home_.prefix() / "registry/HKEY_CURRENT_USER.reg"), before) << write.key;
    }

    // A key that another program filled meanwhile stays.
    RegistryWriteUndo undo;
    ASSERT_TRUE(
        writeRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt", "a", "1", nullptr, learn(undo)));
    // Stands in for the other program: it adds a subkey between the write and its undo.
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt\\Unter", "b", "2"));
    // The write had created Geteilt, but removing it now would take Unter along, so only the value
    // "a" goes.
    ASSERT_TRUE(undoRegistryWrite(RegistryRoot::CurrentUser, {"Software", "Geteilt"}, "a", undo));
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt\\Unter", "b").value, "2");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt", "a").value, std::nullopt);
}

}  // namespace
}  // namespace nirq
