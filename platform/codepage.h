#pragma once
// Texts of scripts, packages and file formats are Windows-1252 bytes (std::string). They meet
// Qt's Unicode strings only here: where a text is shown or typed, and where it becomes a path.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace nirq {

// Every byte maps to one character; the five bytes that Windows-1252 leaves unassigned map to
// the control characters of the same number, so any byte string survives the round trip.
QString ansiToQString(std::string_view ansi);

// Characters that Windows-1252 cannot represent become '?'. For texts that are only shown.
std::string qstringToAnsi(const QString& text);

// The exact Windows-1252 bytes of `text`, or nullopt when it holds a character that
// Windows-1252 cannot represent. For texts that must survive unchanged: paths, stored values.
std::optional<std::string> qstringToAnsiExactly(const QString& text);

enum class Utf8Conversion { Exact, InvalidUtf8, NotInWindows1252 };
// Converts UTF-8 bytes exactly to Windows-1252; on failure says why and leaves `ansi` open.
Utf8Conversion utf8ToAnsiExactly(std::string_view utf8, std::string& ansi);

}  // namespace nirq
