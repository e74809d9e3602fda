#pragma once
// Text conversions at the tool's borders: the terminal speaks UTF-8, packages Windows-1252.

#include <optional>
#include <string>
#include <string_view>

namespace nirq::nqsp {

// Package bytes for a UTF-8 text from the command line or a file name; empty if a character
// has no Windows-1252 form.
std::optional<std::string> ansiFromUtf8(std::string_view utf8);

// A package text for the terminal: UTF-8, control characters as \xNN.
std::string printable(std::string_view ansi);

// "„text“" for messages.
std::string inQuotes(std::string_view utf8);

}  // namespace nirq::nqsp
