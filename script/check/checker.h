#pragma once
// The script checker: reads a script the way the interpreter loads and scans it, runs nothing,
// and reports what the language's rules would silently turn into something else than the
// author meant: calls of functions that do not exist, statements the scan does not recognise,
// texts cut at a ";", a missing ";" or "}", values of a type that an operator or a variable
// does not take, and more. It never changes how a script runs.
//
//     for (const Finding& finding : CheckScript(text, hostCatalogue())) {
//         std::cout << FormatFinding("setup.nqs", finding) << '\n';
//     }

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/host_signature.h"

namespace nirq {

enum class FindingSeverity { Warning, Error };

struct Finding {
    int line = 1;    // from 1
    int column = 1;  // from 1, counted in bytes of the line
    FindingSeverity severity = FindingSeverity::Error;
    std::string text;  // UTF-8
};

struct CheckOptions {
    // The host functions that the script's host registers after the script's own functions.
    std::span<const HostSignature> hostFunctions;
    // The function the host calls; empty when the script is not run from one function.
    std::string_view entryFunction = "main";
    // The ids of the files the package will hold (Windows-1252), when they are known: file ids
    // and package paths written as literals are then checked against them.
    const std::vector<std::string>* packageFileIds = nullptr;
};

// The findings in `source` (Windows-1252 bytes), ordered by line and column.
std::vector<Finding> CheckScript(std::string_view source, const CheckOptions& options);

// "FILE:LINE:COLUMN: error: text" (or "warning"), the form editors and build tools read.
std::string FormatFinding(std::string_view fileName, const Finding& finding);

// Whether the findings fail a check: any error, or with `strict` any finding at all.
bool FailsCheck(const std::vector<Finding>& findings, bool strict);

}  // namespace nirq
