/*
 * Writes desktop launcher files and changes single values in them. One path builds a whole new
 * text from name, target and description; the other reads an existing file and replaces or adds
 * one line in its main group. Both hand the complete text to writeFileAtomically, as an executable
 * file, and pass the watcher on.
 */
#include "platform/shortcut.h"

#include <QString>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/textjoin.h"

namespace nirq {
namespace {

// The general escapes of a launcher file's values.
QString escapedValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += u"\\\\";
                break;
            case '\n':
                out += u"\\n";
                break;
            case '\r':
                out += u"\\r";
                break;
            case '\t':
                out += u"\\t";
                break;
            default:
                out += c;
        }
    }
    // A reader skips blanks after the equals sign, so a leading one must be escaped. The first is
    // enough, since the others then no longer lead.
    if (out.startsWith(QLatin1Char(' '))) {
        out.replace(0, 1, QStringLiteral(u"\\s"));
    }
    return out;
}

// One quoted argument of Exec=: inside the quotes ", `, $ and \ take a backslash, and % is
// written %% because a lone % starts a field code.
QString quotedExecArgument(const QString& argument) {
    QString out = QStringLiteral(u"\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            out += u'\\';
        }
        out += c;
        if (c == u'%') {
            out += u'%';
        }
    }
    out += u'"';
    return out;
}

}  // namespace

std::string launcherFileText(std::string_view name, const std::filesystem::path& target,
                             std::string_view description) {
    // The path is escaped twice, in this order: as an Exec argument here, then as a general value
    // below. A folder a$b becomes a\$b and then a\\$b in the file; a reader undoes the steps in
    // reverse.
    const QString exec = quotedExecArgument(QString::fromUtf8(target.native()));
    const QString text = QStringLiteral(u"[Desktop Entry]\nType=Application\nName=") +
                         escapedValue(ansiToQString(name)) + QStringLiteral(u"\nExec=") + escapedValue(exec) +
                         QStringLiteral(u"\nComment=") + escapedValue(ansiToQString(description)) + u'\n';
    return text.toUtf8().toStdString();
}

bool createShortcut(const std::filesystem::path& linkFile, std::string_view target,
                    std::string_view description, std::string* error, const NamingWatcher& watcher) {
    std::filesystem::path native = nativePath(target);
    std::error_code failed;
    if (std::filesystem::path absolute = std::filesystem::absolute(native, failed);
        !native.empty() && !failed) {
        native = absolute;  // a launcher starts from the desktop's folder, not from ours
    }
    const std::string name = displayPath(linkFile.stem());  // only shown
    return writeFileAtomically(linkFile, launcherFileText(name, native, description), FileMode::Executable,
                               false, error, watcher);
}

bool setLauncherValue(const std::filesystem::path& linkFile, std::string_view key, std::string_view value,
                      const NamingWatcher& watcher) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(linkFile, failed)) {
        return false;
    }
    std::ifstream in(linkFile, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Catches a file that could not be opened, which would otherwise look like an empty text.
    if (!in.good() && !in.eof()) {
        return false;
    }
    // The lines of the group run from the line after its header to the next header.
    const std::string header = "[Desktop Entry]\n";
    // The header counts only at the start of a line. If it opens the file, the position is that of
    // its bracket, otherwise that of the line break before it; searching from one further on keeps
    // the group's own header from being taken for the next one.
    const std::size_t group = text.starts_with(header) ? 0 : text.find("\n" + header);
    if (group == std::string::npos) {
        return false;
    }
    std::size_t end = text.find("\n[", group + 1);
    end = end == std::string::npos ? text.size() : end + 1;
    // With a final line break in place, an added line starts on its own, and the search for the
    // end of a replaced line finds one.
    if (end == text.size() && !text.ends_with('\n')) {
        text += '\n';
        end = text.size();
    }
    // The value is UTF-8 here, unlike the Windows-1252 name and description of launcherFileText.
    const std::string line =
        std::string(key) + "=" +
        escapedValue(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())))
            .toUtf8()
            .toStdString() +
        "\n";
    // The leading line break ties the match to the start of a line, so "Name=" is not found inside
    // "GenericName=".
    const std::string prefix = joined("\n", key, "=");
    // Cutting the text at the group's end keeps an equal key in a later group untouched.
    const std::size_t earlier = text.substr(0, end).find(prefix, group);
    if (earlier != std::string::npos) {
        const std::size_t start = earlier + 1;
        // The old line goes together with its line break, as the new one brings its own.
        text.replace(start, text.find('\n', start) + 1 - start, line);
    } else {
        text.insert(end, line);
    }
    return writeFileAtomically(linkFile, text, FileMode::Executable, false, nullptr, watcher);
}

}  // namespace nirq
