#include "platform/shortcut.h"

#include <QString>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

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
    const QString exec = quotedExecArgument(QString::fromUtf8(target.native()));
    const QString text = QStringLiteral(u"[Desktop Entry]\nType=Application\nName=") +
                         escapedValue(ansiToQString(name)) + QStringLiteral(u"\nExec=") + escapedValue(exec) +
                         QStringLiteral(u"\nComment=") + escapedValue(ansiToQString(description)) + u'\n';
    return text.toUtf8().toStdString();
}

bool createShortcut(const std::filesystem::path& linkFile, std::string_view target,
                    std::string_view description, std::string* error) {
    std::filesystem::path native = nativePath(target);
    std::error_code failed;
    if (std::filesystem::path absolute = std::filesystem::absolute(native, failed);
        !native.empty() && !failed) {
        native = absolute;  // a launcher starts from the desktop's folder, not from ours
    }
    const std::string name = displayPath(linkFile.stem());  // only shown
    return writeFileAtomically(linkFile, launcherFileText(name, native, description), FileMode::Executable,
                               false, error);
}

}  // namespace nirq
