#pragma once
// Checks a package script against the installer's host functions, as `nqscript --check` and
// `nqsp build` do: the findings of the script checker for a script that the installer runs
// from its function "main".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/check/checker.h"

namespace nirq {

// `packageFileIds`: the ids of the files the package holds, when they are known.
std::vector<Finding> CheckPackageScript(std::string_view script,
                                        const std::vector<std::string>* packageFileIds = nullptr);

// A script file's bytes as the package will hold them (UTF-8 converted to Windows-1252, see
// script/check/script_encoding.h) in `text`, and the findings: the one that stops the
// conversion (`text` is then empty), or those of the converted text.
std::vector<Finding> CheckScriptFile(std::string_view bytes, std::optional<std::string>& text,
                                     const std::vector<std::string>* packageFileIds = nullptr);

}  // namespace nirq
