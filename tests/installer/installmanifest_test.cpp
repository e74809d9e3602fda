// The installation's record inside the uninstall data: what it writes reads back byte for byte,
// and data that is not whole as written is refused.
#include "installer/installmanifest.h"

#include <gtest/gtest.h>

#include "installer/uninstalllist.h"
#include "platform/sha256.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// Seals an uninstall list and a manifest into one text, opens that text again and compares the
// result field by field, then feeds the opener texts it must refuse. The two builders return the
// same values on each call, so a test can seal one copy and hold the result against a fresh one.
// Their values are chosen to be awkward: tabs, line ends, percent signs, bytes outside ASCII,
// empty strings. One group of refusals breaks the seal itself, the other keeps a valid checksum
// and breaks only the lines under it.
InstallManifest oddManifest() {
    InstallManifest manifest;
    manifest.prefix = "/home/anna/.local/share/nirq";
    // The path holds two bytes for each umlaut and the list line one, so neither may be converted
    // into the other. The literals are split before the "e" because it is a hex digit and would be
    // read as part of the escape in front of it.
    manifest.folders = {
        {"/home/anna/Spiele/Gr\xC3\xBC\xC3\x9F"
         "e",
         "C:\\Spiele\\Gr\xFC\xDF"
         "e\\"}};
    // The first path holds the separators of the record itself: a tab, a line end followed by what
    // looks like a section header, and "%41", which would come back as "A" if the percent sign
    // were not escaped.
    manifest.files = {
        {"/home/anna/Spiele/a\tb%41\r\n[dateien]", 12, std::string(64, 'a'), "C:\\a\tb", false},
        {"/home/anna/M\xFC"
         "ller.txt",
         0, std::string(64, 'F'), "", true},
    };
    manifest.keys = {{RegistryRoot::LocalMachine, {"Software", "Firma"}}};
    // The second value has an empty key path and an empty name, which must come back as empty
    // fields and not shift the others.
    manifest.values = {{RegistryRoot::CurrentUser, {"Software", "Run"}, "Firma\r\n", true},
                       {RegistryRoot::LocalMachine, {}, "", false}};
    return manifest;
}

std::string oddListText() {
    UninstallList list;
    list.addLine("dateien", "C:\\a\tb");
    list.addLine("programm", "Firma 1.0");
    return list.text();
}

TEST(InstallManifest, ReadsBackWhatItWroteByteForByte) {
    const std::string sealed = sealUninstallData(oddListText(), oddManifest());
    std::string error;
    const std::optional<SealedUninstallData> data = openUninstallData(sealed, &error);
    // A fatal check, since the lines below dereference the optional.
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->listText, oddListText());
    const InstallManifest& read = data->manifest;
    const InstallManifest expected = oddManifest();
    EXPECT_EQ(read.prefix, expected.prefix);
    ASSERT_EQ(read.folders.size(), 1u);
    EXPECT_EQ(read.folders[0].path, expected.folders[0].path);
    EXPECT_EQ(read.folders[0].line, expected.folders[0].line);
    ASSERT_EQ(read.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.files[i].path, expected.files[i].path);
        EXPECT_EQ(read.files[i].size, expected.files[i].size);
        EXPECT_EQ(read.files[i].sha256, expected.files[i].sha256);
        EXPECT_EQ(read.files[i].line, expected.files[i].line);
        EXPECT_EQ(read.files[i].existedBefore, expected.files[i].existedBefore);
    }
    ASSERT_EQ(read.values.size(), 2u);
    EXPECT_EQ(read.values[0].name, "Firma\r\n");
    EXPECT_TRUE(read.values[0].existedBefore);
    EXPECT_EQ(read.values[1].key, std::vector<std::string>{});
    // The manifest was given "Software" and "Firma", so this holds only if keys are compared
    // without regard to case.
    EXPECT_TRUE(read.hasKey(RegistryRoot::LocalMachine, {"SOFTWARE", "firma"}));
    // The record is plain ASCII text whose lines never read as section headers.
    const std::string record = sealed.substr(oddListText().size());
    for (const char c : record) {
        // Where char is signed, a byte from 0x80 up is negative and fails the lower bound; where
        // it is unsigned, it fails the upper one.
        EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) << int(c);
    }
    // A path in the manifest contains exactly this text, so finding it here would mean that its
    // line end was written raw.
    EXPECT_EQ(record.find("\n[dateien]"), std::string::npos);
}

TEST(InstallManifest, DataThatIsNotWholeAsWrittenIsRefused) {
    const std::string sealed = sealUninstallData(oddListText(), oddManifest());
    const std::string withoutRecord = oddListText();
    std::string flipped = sealed;
    // Swaps one letter for another, so length and line structure stay as they were and only the
    // checksum can tell.
    flipped[sealed.find("Firma 1.0")] = 'f';
    std::string crlfToLf = sealed;
    // Erasing the CR leaves `at` on the LF, from where the next search goes on; the loop ends when
    // no pair is left.
    for (std::size_t at = 0; (at = crlfToLf.find("\r\n", at)) != std::string::npos;) {
        crlfToLf.erase(at, 1);
    }
    // The cases start from a text that opens, apart from the empty one and the garbage. The
    // garbage is built with an explicit length because it starts with a NUL byte, at which the
    // plain constructor would stop.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"the list alone, as an older installer wrote it", withoutRecord},
        {"cut short", sealed.substr(0, sealed.size() - 3)},
        {"cut before the record", sealed.substr(0, sealed.find("[nirq-installation]"))},
        {"a byte changed", flipped},
        {"lines ended by LF alone", crlfToLf},
        {"something behind the checksum", sealed + "[dateien]\r\n/home/anna/brief.txt\r\n"},
        {"garbage", std::string("\0\xFF[nirq-pruefsumme]\r\n", 22)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(openUninstallData(c.text, &error)) << c.what;
        // A refusal must also give its reason, or the caller would have nothing to show.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(InstallManifest, AWellSealedRecordWithBadLinesIsRefused) {
    // Has the length and digits of a real digest, so the line that uses it can fail only for its
    // size of -1.
    const std::string digest(64, '0');
    // The records with a second line start with a good prefix line, so what is refused is the line
    // after it.
    const std::string lines[] = {
        "",                                          // no prefix
        "praefix\trelativ\r\n",                      // not absolute
        "praefix\t/a\r\npraefix\t/b\r\n",            // two
        "praefix\t/a\r\ndatei\t1\tabc\t/a/x\t\r\n",  // no digest
        "praefix\t/a\r\ndatei\t-1\t" + digest + "\t/a/x\t\r\n",
        "praefix\t/a\r\nordner\t/a/../b\t\r\n",  // not clean
        "praefix\t/a\r\nwert\tHKEY_USERS\tSoftware\tx\r\n",
        "praefix\t/a\r\nschluessel\tHKEY_CURRENT_USER\t\r\n",  // the root is no key it made
        "praefix\t/a\r\nunbekannt\tx\r\n",
        "praefix\t/a%2\r\n",    // a broken escape
        "praefix\t/a\xFC\r\n",  // a byte that is always escaped
    };
    for (const std::string& record : lines) {
        // Sealed by hand, so that the checksum holds and only the record's lines are wrong.
        const std::string text = oddListText() + "[nirq-installation]\r\n" + record;
        // The checksum covers the list, the record's header and its lines, but not the header of
        // the checksum section.
        const std::string sealed = text + "[nirq-pruefsumme]\r\n" + sha256Hex(text) + "\r\n";
        std::string error;
        EXPECT_FALSE(openUninstallData(sealed, &error)) << record;
        EXPECT_FALSE(error.empty()) << record;
    }
    // The same by hand with good lines is read.
    const std::string text = oddListText() + "[nirq-installation]\r\npraefix\t/a\r\n";
    // Without this control, the refusals above could come from a mistake in sealing by hand
    // instead of from the bad lines.
    EXPECT_TRUE(openUninstallData(text + "[nirq-pruefsumme]\r\n" + sha256Hex(text) + "\r\n"));
}

}  // namespace
}  // namespace nirq
