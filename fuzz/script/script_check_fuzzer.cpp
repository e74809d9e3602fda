// Decodes an arbitrary script file as nqsp and nqscript do (a Windows-1252 file stays as it is),
// checks it, also against a package's file ids, and holds the checker to the interpreter: the cleaned text it
// works on is exactly StripComments's, and the items it reads (struct types with their members,
// globals, functions with their parameters) are exactly those that loading reads. Any
// difference aborts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "script/check/checker.h"
#include "script/check/checker_program.h"
#include "script/check/script_encoding.h"
#include "script/engine.h"
#include "script/interpreter.h"
#include "script/scope.h"
#include "script/text_functions.h"
#include "script/text_scan.h"
#include "tests/support/boxrecorder.h"

namespace {

// An input of exactly 65536 bytes is still checked; one byte more and the run returns at once.
constexpr std::size_t kMaxInput = 64 * 1024;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Pairs the two function lists by position, so order counts as well as content. Host functions are
// skipped because the interpreter's list is not expected to hold them: with a host function, main
// and f in the program, main is compared with loaded[0], f with loaded[1], and k ends at 2.
void compareFunctions(const nirq::check::Program& program, const nirq::TCInterpreter& interpreter) {
    const auto& loaded = interpreter.engine().functions();
    std::size_t k = 0;
    for (const nirq::check::Function& function : program.functions) {
        if (function.host) {
            continue;
        }
        // Checked before indexing, since the checker may have found more functions than were
        // loaded.
        require(k < loaded.size());
        const nirq::tFunctionEntry& entry = loaded[k++];
        require(function.name == entry.name && function.result == entry.resultType);
        require(function.body == entry.body);
        // The counts must agree first, because the loop below indexes entry.parameters by the
        // checker's count.
        require(function.parameters.size() == static_cast<std::size_t>(entry.parameterCount));
        for (std::size_t p = 0; p < function.parameters.size(); ++p) {
            const nirq::tParameter& parameter = function.parameters[p];
            const nirq::tParameter& descriptor = entry.parameters[p];
            require(parameter.name == descriptor.name && parameter.typeCode == descriptor.typeCode &&
                    parameter.elementType == descriptor.elementType && parameter.byRef == descriptor.byRef);
        }
    }
    // Catches functions that only the interpreter loaded.
    require(k == loaded.size());
}

// Struct types and members are matched by index after their counts agree, so a different order
// fails too. Globals are matched in order as well, but only after the nameless ones are dropped
// from both sides.
void compareStructsAndGlobals(const nirq::check::Program& program, nirq::TCInterpreter& interpreter) {
    const auto& structs = interpreter.engine().structTypes();
    require(program.structs.size() == structs.size());
    for (std::size_t s = 0; s < structs.size(); ++s) {
        require(program.structs[s].name == structs[s].name);
        require(program.structs[s].members.size() == structs[s].members.size());
        for (std::size_t m = 0; m < structs[s].members.size(); ++m) {
            require(program.structs[s].members[m].name == structs[s].members[m].name);
            require(program.structs[s].members[m].typeCode == structs[s].members[m].typeCode);
        }
    }
    // A lone ";" declares a nameless variable that nothing reaches; the checker may leave it out.
    std::vector<const nirq::check::Variable*> globals;
    for (const nirq::check::Variable& global : program.globals) {
        if (!global.name.empty()) {
            globals.push_back(&global);
        }
    }
    // Counts named globals only, so a nameless variable in the scope does not shift the pairs
    // after it.
    std::size_t g = 0;
    for (const nirq::tVariable& variable : interpreter.GlobalScope()) {
        if (variable.name.empty()) {
            continue;
        }
        require(g < globals.size());
        const nirq::check::Variable& global = *globals[g++];
        require(global.name == variable.name && global.type.code == variable.typeCode);
        require(global.type.element == variable.elementType);
    }
    // Fails when the checker lists a named global that the scope lacks.
    require(g == globals.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nirq::DecodedScript decoded = nirq::DecodeScriptFile(text);
    if (decoded.error) {
        // Positions count from 1, and a failed decode must hand back no partial text.
        require(decoded.error->line >= 1 && decoded.error->column >= 1 && decoded.text.empty());
    } else {
        // Only UTF-8 input may come back changed. Decoding may shorten it, as when a two-byte
        // character becomes one byte, but must not lengthen it.
        require(decoded.encoding == nirq::ScriptEncoding::Utf8 || decoded.text == text);
        require(decoded.text.size() <= text.size());
    }

    nirq::CheckOptions options;
    options.hostFunctions = nirq::kTextFunctionSignatures;
    const std::vector<std::string> ids{"logo.bmp", "bilder/titel.bmp", "Liesmich.txt"};
    // First pass without a package (null), second with the ids. The cast gives both list elements
    // the same pointer type, without which the list's type could not be deduced.
    for (const std::vector<std::string>* packageFileIds : {static_cast<const std::vector<std::string>*>(nullptr), &ids}) {
        options.packageFileIds = packageFileIds;
        for (const nirq::Finding& finding : nirq::CheckScript(text, options)) {
            require(finding.line >= 1 && finding.column >= 1 && !finding.text.empty());
        }
    }
    // The loop leaves the pointer at ids; clearing it makes loadProgram below run without a
    // package.
    options.packageFileIds = nullptr;

    // The checker's source takes the raw input, not decoded.text, and LoadProgram below gets the
    // same bytes, so a difference between them cannot come from decoding.
    const nirq::check::Source source(text);
    require(source.cleaned() == nirq::StripComments(text));
    nirq::check::Findings findings(source);
    const nirq::check::Program program = nirq::check::loadProgram(source, options, findings);

    nirq::testing::SilentMessages messages;
    nirq::TCInterpreter interpreter(messages);
    // Must run before the comparisons, which read the functions, struct types and globals that
    // loading leaves in the interpreter.
    interpreter.LoadProgram(text);
    compareFunctions(program, interpreter);
    compareStructsAndGlobals(program, interpreter);
    return 0;
}
