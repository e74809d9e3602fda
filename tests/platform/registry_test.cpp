#include "platform/registry.h"

#include <gtest/gtest.h>

#include "platform/atomicfile.h"
#include "platform/registryhive.h"
#include "support/ansi.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::readFile;

TEST(RegistryHive, KeyPathsSplitLikeTheWindowsRegistry) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(RegistryHive::splitKeyPath("\\Software\\Firma"), (Names{"Software", "Firma"}));
    EXPECT_EQ(RegistryHive::splitKeyPath("Software"), (Names{"Software"}));
    EXPECT_EQ(RegistryHive::splitKeyPath("\\"), Names{});
    EXPECT_EQ(RegistryHive::splitKeyPath(""), Names{});
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\\\\b"));
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\\"));
    EXPECT_FALSE(RegistryHive::splitKeyPath("a\nb"));
    EXPECT_FALSE(RegistryHive::splitKeyPath(std::string(256, 'k')));
    std::string deep;
    for (int i = 0; i < 513; ++i) {
        deep += "\\k";
    }
    EXPECT_FALSE(RegistryHive::splitKeyPath(deep));
}

TEST(RegistryHive, TextFileRoundTripWithEscapesAndUmlauts) {
    RegistryHive hive;
    hive.setString({}, "Wurzelwert", "w");
    hive.setString({"Software", ansi(u8"Grüße")}, "Pfad", ansi(u8"C:\\Programme\\\"x\"\r\n\t\x01ä"));
    hive.setString({"software", ansi(u8"GRÜßE")}, "", "Standard");  // same key, other spelling
    hive.setString({"SOFTWARE", ansi(u8"Grüße")}, "PFAD", "neu");   // same value, replaced

    const std::string expected =
        "[]\n\"Wurzelwert\"=\"w\"\n"
        "[Software]\n"
        "[Software\\Grüße]\n\"Pfad\"=\"neu\"\n\"\"=\"Standard\"\n";
    EXPECT_EQ(hive.serialize(), expected);

    hive.setString({"Software", ansi(u8"Grüße")}, "Pfad", ansi(u8"C:\\Programme\\\"x\"\r\n\t\x01ä"));
    const std::string text = hive.serialize();
    EXPECT_NE(text.find("\"Pfad\"=\"C:\\\\Programme\\\\\\\"x\\\"\\r\\n\\t\\x01\xC3\xA4\""), std::string::npos)
        << text;
    const std::optional<RegistryHive> again = RegistryHive::parse(text);
    ASSERT_TRUE(again);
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
        std::string error;
        EXPECT_FALSE(RegistryHive::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, ansi(c.error)) << c.text;
    }
    EXPECT_TRUE(RegistryHive::parse("\r\n; nur Kommentar\r\n[a]\r\n\"n\"=\"v\"\r\n"));
}

class Registry : public ::testing::Test {
protected:
    testing::TemporaryHome home_;
};

TEST_F(Registry, FirstUseSeedsTheProgramFilesFolder) {
    const RegistryLookup lookup =
        readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);
    EXPECT_TRUE(lookup.keyFound);
    EXPECT_EQ(lookup.value, (home_.home() / ".local/opt").string());
    EXPECT_EQ(readFile(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"),
              "[Software]\n[Software\\Microsoft]\n[Software\\Microsoft\\Windows]\n"
              "[Software\\Microsoft\\Windows\\CurrentVersion]\n\"ProgramFilesDir\"=\"" +
                  (home_.home() / ".local/opt").string() + "\"\n");
    EXPECT_FALSE(
        readRegistryString(RegistryRoot::CurrentUser, kProgramFilesKey, kProgramFilesValue).keyFound);
}

TEST_F(Registry, WritesGoToTheFileOfTheirRoot) {
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "\\Software\\Firma", "Pfad", "C:\\Firma"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "\\", "Oben", "1"));
    EXPECT_EQ(readFile(home_.prefix() / "registry/HKEY_CURRENT_USER.reg"),
              "[]\n\"Oben\"=\"1\"\n[Software]\n[Software\\Firma]\n\"Pfad\"=\"C:\\\\Firma\"\n");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "software\\firma", "PFAD").value, "C:\\Firma");
    EXPECT_TRUE(readRegistryString(RegistryRoot::CurrentUser, "Software", "Pfad").keyFound);
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software", "Pfad").value, std::nullopt);
    EXPECT_FALSE(fs::exists(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(Registry, DamagedOrUnwritableFilesFailWithoutLosingAnything) {
    fs::create_directories(home_.prefix() / "registry");
    const fs::path file = home_.prefix() / "registry/HKEY_CURRENT_USER.reg";
    const std::string damaged = "[ok]\n\"a\"=\"b\"\nkaputt\n";
    ASSERT_TRUE(writeFileAtomically(file, damaged));

    std::string error;
    EXPECT_FALSE(writeRegistryString(RegistryRoot::CurrentUser, "Software", "x", "y", &error));
    EXPECT_NE(error.find(ansi(u8"ist beschädigt (Zeile 3")), std::string::npos) << error;
    EXPECT_EQ(readFile(file), damaged);
    EXPECT_FALSE(readRegistryString(RegistryRoot::CurrentUser, "ok", "a").keyFound);

    EXPECT_FALSE(writeRegistryString(RegistryRoot::LocalMachine, "a\\\\b", "x", "y", &error));
    EXPECT_FALSE(fs::exists(home_.prefix() / "registry/HKEY_LOCAL_MACHINE.reg"));

    fs::remove(file);
    fs::create_directory(file);  // a folder where the file belongs: the rename fails
    EXPECT_FALSE(writeRegistryString(RegistryRoot::CurrentUser, "Software", "x", "y", &error));
    EXPECT_EQ(fs::directory_iterator(home_.prefix() / "registry")->path(), file);
}

}  // namespace
}  // namespace nirq
