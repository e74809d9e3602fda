#pragma once
// Texts of scripts, packages and file formats are Windows-1252 bytes (std::string). They meet
// Qt's Unicode strings only here: where a text is shown or typed, and where it becomes a path.

#include <QString>
#include <string>
#include <string_view>

namespace nirq {

// Every byte maps to one character; the five bytes that Windows-1252 leaves unassigned map to
// the control characters of the same number, so any byte string survives the round trip.
QString ansiToQString(std::string_view ansi);

// Characters that Windows-1252 cannot represent become '?'.
std::string qstringToAnsi(const QString& text);

}  // namespace nirq
