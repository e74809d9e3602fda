#pragma once
// Checks a package script against the installer's host functions, as `nqscript --check` and
// `nqsp build` do: the findings of the script checker for a script that the installer runs
// from its function "main".

#include <string_view>
#include <vector>

#include "script/check/checker.h"

namespace nirq {

std::vector<Finding> CheckPackageScript(std::string_view script);

}  // namespace nirq
