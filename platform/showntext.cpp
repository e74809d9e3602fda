#include "platform/showntext.h"

#include <QStringDecoder>
#include <optional>

#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace nirq {
namespace {

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u'\u201E' || c == u'\u201C' || c == u'\u201D' || c == u'\u00AB' ||
           c == u'\u00BB' || c == u'\u201A' || c == u'\u2018' || c == u'\u2019';
}

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Where a path may begin: the text's start, or after a blank, a quote or an opening bracket.
bool pathMayStartAfter(const QString& text, qsizetype i) {
    if (i == 0) {
        return true;
    }
    const QChar before = text[i - 1];
    return before.isSpace() || isQuote(before) || before == u'(' || before == u'[';
}

// The folder bound to the letter at `i` when a bound drive's root stands there.
std::optional<QString> boundRootAt(const QString& text, qsizetype i) {
    if (i + 1 >= text.size() || text[i + 1] != u':' || !pathMayStartAfter(text, i)) {
        return std::nullopt;
    }
    const char16_t letter = text[i].toUpper().unicode();
    if (letter < u'D' || letter > u'Z') {
        return std::nullopt;
    }
    const qsizetype after = i + 2;
    if (after < text.size() && !isSeparator(text[after]) && !text[after].isSpace()) {
        return std::nullopt;
    }
    try {
        if (const std::optional<std::filesystem::path> folder = boundDriveFolder(static_cast<char>(letter))) {
            // A folder whose name is no UTF-8 (Latin-1, say) cannot be shown as it is, and what
            // a look-alike would show might be taken for another folder: its letter stays.
            const std::string& bytes = folder->native();
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString name = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
            if (!decoder.hasError()) {
                return name;
            }
        }
    } catch (const PathError&) {
        // A damaged table: the text stays as the script wrote it.
    }
    return std::nullopt;
}

bool startsWithDrive(const QString& text, qsizetype i) {
    return i + 1 < text.size() && text[i].isLetter() && text[i + 1] == u':';
}

// The end of the path that starts at `start` (just behind the drive's colon): a drive alone
// ("Y:") has none.
qsizetype pathEnd(const QString& text, qsizetype start) {
    if (start >= text.size() || !isSeparator(text[start])) {
        return start;
    }
    qsizetype end = start;
    while (end < text.size() && !isLineEnd(text[end]) && !isQuote(text[end])) {
        if (text[end].isSpace()) {
            qsizetype word = end;
            while (word < text.size() && text[word] == u' ') {
                ++word;
            }
            qsizetype wordEnd = word;
            bool backslash = false;
            while (wordEnd < text.size() && !text[wordEnd].isSpace() && !isQuote(text[wordEnd])) {
                backslash = backslash || text[wordEnd] == u'\\';
                ++wordEnd;
            }
            if (!backslash || startsWithDrive(text, word)) {
                return end;
            }
            end = wordEnd;
            continue;
        }
        ++end;
    }
    return end;
}

}  // namespace

QString withRealFolders(const QString& text) {
    if (!text.contains(u':')) {
        return text;
    }
    QString shown;
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const std::optional<QString> folder = boundRootAt(text, i);
        if (!folder) {
            continue;
        }
        const qsizetype start = i + 2;
        const qsizetype end = pathEnd(text, start);
        QString rest = text.mid(start, end - start);
        rest.replace(u'\\', u'/');
        QString root = *folder;
        if (root.endsWith(u'/') && rest.startsWith(u'/')) {
            root.chop(1);
        }
        shown += text.mid(copied, i - copied) + root + rest;
        copied = end;
        i = end - 1;
    }
    return shown + text.mid(copied);
}

QString shownText(std::string_view ansi) {
    return withRealFolders(ansiToQString(ansi));
}

}  // namespace nirq
