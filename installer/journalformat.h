#pragma once
// The text of a run's journal. The first line names the format, the prefix the run installed
// into, the run and whether the run made the prefix; each further line is one step of the run.
// Fields are separated by tabs; bytes below 0x20, 0x7F and "\" are written \xHH, so that native
// names of any bytes survive.
//
// Every line ends with a field holding a keyed checksum (HMAC-SHA-256, hexadecimal) of the line
// and of the checksum of the line before it, under the key of the prefix's journal folder. A line
// that someone without the key changed, left out, moved or added breaks the chain there; only
// the lines before it count as written by the run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

// The steps, by their first field.
namespace journal_step {
inline constexpr std::string_view kFolder = "ordner";         // path: a folder is about to be made
inline constexpr std::string_view kFolderMade = "ordner-da";  // path, identity: it was made
inline constexpr std::string_view kFile = "datei";            // path: a file is about to be made
// path, the name that keeps the old file, the old file's identity: a file is about to be replaced
inline constexpr std::string_view kReplaced = "ersetzt";
// path, identity: a file of the run is about to get a name there (the file or its temporary)
inline constexpr std::string_view kContent = "inhalt";
// root (H or U), key, value name, old text, key made, new text: a registry value is about to be set
inline constexpr std::string_view kRegistry = "registry";
inline constexpr std::string_view kSaved = "gesichert";  // the uninstall data is saved
inline constexpr std::string_view kDone = "fertig";      // the run succeeded
}  // namespace journal_step

// One step: its fields, unescaped.
using JournalEntry = std::vector<std::string>;

struct JournalHeader {
    std::string prefix;  // the prefix folder, native, as the run resolved it
    std::string run;     // a random name of the run
    bool prefixMade = false;
};

// Writes the lines of one journal, each signed with the key and chained to the one before.
class JournalSigner {
public:
    explicit JournalSigner(std::string key) : key_(std::move(key)) {}

    // The header, then each step: the line's text, with its checksum and "\n".
    std::string header(const JournalHeader& header);
    std::string line(const JournalEntry& fields);

private:
    std::string signedLine(const std::string& text);

    std::string key_;
    std::string previous_;  // the checksum of the line before
};

struct ReadJournal {
    std::optional<JournalHeader> header;  // none when the first line does not hold
    std::vector<JournalEntry> entries;    // the steps whose chain holds
    // A complete line after them does not hold: the journal was changed or damaged there.
    bool broken = false;
    std::size_t brokenLine = 0;  // 1-based, counting the header
};

// Reads a journal's text with the key. A last line without its "\n" is left out: the run was
// killed while writing it, before the step it announces.
ReadJournal readJournal(std::string_view text, std::string_view key);

}  // namespace nirq
