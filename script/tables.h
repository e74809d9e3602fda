#pragma once
// The tables a loaded program fills: functions (the script's, then the host's) and struct types.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/names.h"
#include "script/values.h"

namespace nirq {

inline constexpr int kMaxFunctions = 200;
inline constexpr int kMaxParameters = 10;
inline constexpr int kMaxStructTypes = 20;
inline constexpr int kMaxStructMembers = 25;

// A parameter as the function table keeps it.
struct tParameter {
    ScriptType typeCode = ScriptType::Null;
    ScriptType elementType = ScriptType::Null;
    std::string name;
    bool byRef = false;
    // The planned path: the variable a call declares for it (the name cut to 25 characters),
    // and the number of the name that writing the argument looks up.
    InternedName declared;
    uint32_t writeId = 0;
};

struct tFunctionEntry {
    bool hostFlag = false;
    std::string name;
    std::string parameterText;
    int32_t parameterCount = 0;
    std::array<tParameter, kMaxParameters> parameters;
    ScriptType resultType = ScriptType::Null;
    std::string_view body;  // a script function's body, trimmed, within the loaded program's text
    bool hasByRef = false;  // some parameter is passed by reference
};

struct tStructMember {
    std::string name;
    ScriptType typeCode = ScriptType::Null;
    std::string structName;  // for a member of struct type
};

struct tStructType {
    std::string name;
    std::vector<tStructMember> members;
};

}  // namespace nirq
