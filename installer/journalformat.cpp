/*
 * Writes and reads the signed lines of a journal. JournalSigner escapes the fields, joins them
 * with tabs and appends an HMAC that also covers the checksum kept from its previous line, so one
 * signer serves one journal and its lines must be written in the order they were signed.
 * readJournal walks the same chain from an empty start, unescapes the steps that hold and stops at
 * the first line that does not.
 */
#include "installer/journalformat.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "platform/textjoin.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

constexpr std::string_view kMagic = "nirq-journal";
constexpr std::string_view kVersion = "2";

// The backslash is escaped as well, or a name holding the four characters \x41 would come back as
// "A". The cast keeps bytes from 0x80 up out of the first test where char is signed; they pass as
// they are.
std::string escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Undoes escaped(): \x09 gives 0 * 16 + 9, a tab, and i skips the three characters after the
// backslash. A sequence that is cut short or has lower-case digits stays as written.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 &&
            hexValue(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The "\n" keeps the two parts apart, since neither a hexadecimal checksum nor an escaped text
// contains one. For the first line `previous` is empty.
std::string checksum(std::string_view key, const std::string& previous, std::string_view text) {
    QByteArray message(previous.data(), static_cast<qsizetype>(previous.size()));
    message += '\n';
    message.append(text.data(), static_cast<qsizetype>(text.size()));
    return QMessageAuthenticationCode::hash(message,
                                            QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                                            QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Compares in a time that does not depend on where the texts differ.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::string lineText(const JournalEntry& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += joined(i == 0 ? "" : "\t", escaped(fields[i]));
    }
    return text;
}

std::optional<JournalHeader> headerOf(const std::vector<std::string_view>& fields) {
    if (fields.size() != 5 || fields[0] != kMagic || fields[1] != kVersion ||
        (fields[4] != "0" && fields[4] != "1")) {
        return std::nullopt;
    }
    return JournalHeader{unescaped(fields[2]), unescaped(fields[3]), fields[4] == "1"};
}

}  // namespace

std::string JournalSigner::header(const JournalHeader& header) {
    return signedLine(lineText({std::string(kMagic), std::string(kVersion), header.prefix, header.run,
                                header.prefixMade ? "1" : "0"}));
}

std::string JournalSigner::line(const JournalEntry& fields) {
    return signedLine(lineText(fields));
}

std::string JournalSigner::signedLine(const std::string& text) {
    previous_ = checksum(key_, previous_, text);
    return text + "\t" + previous_ + "\n";
}

ReadJournal readJournal(std::string_view text, std::string_view key) {
    ReadJournal journal;
    std::string previous;
    std::size_t number = 0;
    // Cuts after the last "\n": of "a\nb\nc" the first four characters stay. Without any "\n",
    // npos + 1 wraps to 0 and leaves an empty text.
    for (const std::string_view line : textLines(text.substr(0, text.rfind('\n') + 1))) {
        ++number;
        const std::size_t tab = line.rfind('\t');
        const std::string_view body = line.substr(0, tab == std::string_view::npos ? 0 : tab);
        const std::string expected = checksum(key, previous, body);
        if (key.empty() || tab == std::string_view::npos || !sameText(line.substr(tab + 1), expected)) {
            journal.broken = true;
            journal.brokenLine = number;
            break;
        }
        previous = expected;
        const std::vector<std::string_view> fields = splitAt(body, '\t');
        if (number == 1) {
            journal.header = headerOf(fields);
            if (!journal.header) {
                journal.broken = true;
                journal.brokenLine = 1;
                break;
            }
            continue;
        }
        JournalEntry entry;
        for (const std::string_view field : fields) {
            entry.push_back(unescaped(field));
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

}  // namespace nirq
