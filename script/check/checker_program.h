#pragma once
// The checker's picture of a loaded program: struct types, globals and the function table as
// loading fills them, and the types that the text tells for values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/check/checker_source.h"
#include "script/tables.h"
#include "script/values.h"

namespace nirq {
class ScriptEngine;
}  // namespace nirq

namespace nirq::check {

// A value's type as far as the text tells it: literals, declared variables and host results
// are known; what a script function returns is not.
struct StaticType {
    bool known = false;
    ScriptType code = ScriptType::Null;
    ScriptType element = ScriptType::Null;  // of an array
    std::string structName;                 // of a struct
    // An int whose value the text fixes: a literal, or +, - and * of such ints.
    std::optional<int64_t> constant;

    static StaticType of(ScriptType code, ScriptType element = ScriptType::Null) {
        return StaticType{true, code, element, {}, {}};
    }
    bool is(ScriptType type) const { return known && code == type; }
};

// "int", "string", ... for a type in a finding.
std::string typeWord(ScriptType type);
std::string typeWord(const StaticType& type);
// What a variable of that type holds when a value of another type is written to it.
const char* zeroOf(ScriptType type);

struct Variable {
    std::string name;  // as stored: cut to 25 characters
    StaticType type;
};

struct Function {
    std::string name;
    bool host = false;
    ScriptType result = ScriptType::Null;
    std::vector<tParameter> parameters;
    std::string_view header;  // script functions: the header in the cleaned text
    std::string_view body;    // script functions: the body, trimmed
    bool closed = true;       // whether the body's "{" is closed before the end of the program
};

struct Program {
    std::vector<tStructType> structs;
    std::vector<Variable> globals;
    // As loading fills the table: the script's functions, then the host's.
    std::vector<Function> functions;
    // The ids of the files the package holds, when they are known (CheckOptions).
    const std::vector<std::string>* packageFileIds = nullptr;

    // The first function of that name, as calls find it.
    const Function* findFunction(std::string_view name) const;
    // The last struct type of that name, as declarations find it.
    const tStructType* findStruct(std::string_view name) const;
    // The type a member reads as (the last declaration of it), Null when no struct type of
    // that name declares it; `declared` tells which.
    ScriptType memberType(std::string_view structName, std::string_view member, bool& declared) const;
    const Variable* findGlobal(std::string_view name) const;
};

// Reads the program's items as loading does and reports what goes wrong on the way.
Program loadProgram(const Source& source, const CheckOptions& options, Findings& findings);

// Source ranges (from the opening quote to the closing one) of string literals that the scans
// read otherwise than their author wrote them.
using TroubledLiterals = std::vector<std::pair<std::size_t, std::size_t>>;

// Quotes inside string literals, texts over line breaks, runs of blanks.
TroubledLiterals checkLiterals(const Source& source, Findings& findings);

// The statements of every script function. Expressions with a troubled literal are not judged:
// what follows from the literal is reported with it.
// `engine` has loaded the same program; its statement scan finds the statements.
void checkBodies(const ScriptEngine& engine, const Source& source, const Program& program,
                 const TroubledLiterals& troubled, Findings& findings);

// A name that every scan takes whole: letters, digits, "_" and characters beyond ASCII, not
// only digits.
bool isPlainName(std::string_view text);
bool isNameCharacter(char c);

// The known name nearest to `name` for a "did you mean" hint, or empty.
std::string nearestName(std::string_view name, const std::vector<std::string_view>& candidates);

}  // namespace nirq::check
