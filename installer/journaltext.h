#pragma once
// The sentences of the journal about a path: a German template whose %1 is the path and %2,
// when an error number is given, the system's reason. Windows-1252, for the installer's boxes.

#include <filesystem>
#include <string>

namespace nirq {

std::string pathSentence(const char16_t* templateText, const std::filesystem::path& path,
                         int errorNumber = 0);
// %2 is the second path.
std::string pathSentence(const char16_t* templateText, const std::filesystem::path& path,
                         const std::filesystem::path& other);
// %2 is a reason, Windows-1252.
std::string pathSentenceWithReason(const char16_t* templateText, const std::filesystem::path& path,
                                   const std::string& reason);

}  // namespace nirq
