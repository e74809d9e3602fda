/*
 * Each function converts the path and the reason or second path to QString, fills the template
 * there and converts the finished sentence back to the ANSI code page.
 */
#include "installer/journaltext.h"

#include <QString>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

namespace nirq {

std::string pathSentence(const char16_t* templateText, const std::filesystem::path& path, int errorNumber) {
    const QString name = ansiToQString(displayPath(path));
    const QString text = QString::fromUtf16(templateText);
    // Both values go into one arg() call: with two calls in a row, a path that itself contains
    // "%2" would have the reason filled into it as well.
    return qstringToAnsi(errorNumber == 0 ? text.arg(name)
                                          : text.arg(name, ansiToQString(systemErrorText(errorNumber))));
}

std::string pathSentence(const char16_t* templateText, const std::filesystem::path& path,
                         const std::filesystem::path& other) {
    return qstringToAnsi(QString::fromUtf16(templateText)
                             .arg(ansiToQString(displayPath(path)), ansiToQString(displayPath(other))));
}

std::string pathSentenceWithReason(const char16_t* templateText, const std::filesystem::path& path,
                                   const std::string& reason) {
    return qstringToAnsi(
        QString::fromUtf16(templateText).arg(ansiToQString(displayPath(path)), ansiToQString(reason)));
}

}  // namespace nirq
