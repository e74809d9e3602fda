#pragma once
// Windows-1252 test texts written readably: ansi(u8"Grüße") gives the bytes "Gr\xFC\xDF" "e".

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace nirq::testing {

inline std::string ansi(std::u8string_view utf8) {
    return qstringToAnsi(
        QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size())));
}

// UTF-8 bytes as a std::string, for comparing with files written in UTF-8.
inline std::string utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

}  // namespace nirq::testing
