// A journal can be planted, copied or damaged: reading any bytes must neither crash nor hang.
// Lines signed with the key must read back as written, and after one changed byte only the
// lines before the change may count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "installer/journalformat.h"
#include "platform/textsplit.h"

namespace {

const std::string kKey(32, 'k');

bool isPrefixOf(const std::vector<nirq::JournalEntry>& part, const std::vector<nirq::JournalEntry>& whole) {
    if (part.size() > whole.size()) {
        return false;
    }
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != whole[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nirq::readJournal(text, kKey);

    // The input's lines as steps, its first line as the prefix.
    const std::vector<std::string_view> lines = nirq::splitAt(text, '\n');
    const nirq::JournalHeader header{std::string(lines.front()), "lauf", size % 2 == 1};
    std::vector<nirq::JournalEntry> steps;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        nirq::JournalEntry step;
        for (const std::string_view field : nirq::splitAt(lines[i], '\t')) {
            step.emplace_back(field);
        }
        steps.push_back(std::move(step));
    }
    nirq::JournalSigner signer(kKey);
    std::string journal = signer.header(header);
    for (const nirq::JournalEntry& step : steps) {
        journal += signer.line(step);
    }
    const nirq::ReadJournal read = nirq::readJournal(journal, kKey);
    if (read.broken || !read.header || read.header->prefix != header.prefix ||
        read.header->prefixMade != header.prefixMade || read.entries != steps) {
        std::abort();
    }
    if (journal.empty()) {
        return 0;
    }
    journal[size % journal.size()] ^= static_cast<char>(size % 255 + 1);
    const nirq::ReadJournal changed = nirq::readJournal(journal, kKey);
    if (!isPrefixOf(changed.entries, steps) || nirq::readJournal(journal, "").header) {
        std::abort();
    }
    return 0;
}
