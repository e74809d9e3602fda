#pragma once
// A host function's registration as constant data: its name, result type and parameters. Hosts
// keep their catalogue of functions as tables of these, and registering, checking scripts and
// documenting the functions all read the same table.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "script/values.h"

namespace nirq {

struct tUebergabe;

struct HostParameter {
    std::string_view name;
    ScriptType type = ScriptType::Null;
    bool byRef = false;
    ScriptType elementType = ScriptType::Null;  // of an array parameter
};

class HostSignature {
public:
    static constexpr std::size_t kMaxParameters = 3;

    constexpr HostSignature(std::string_view name, ScriptType result,
                            std::initializer_list<HostParameter> parameters)
        : name(name), result(result), count_(parameters.size()) {
        if (parameters.size() > kMaxParameters) {
            throw "a host function has at most kMaxParameters parameters";
        }
        std::size_t i = 0;
        for (const HostParameter& parameter : parameters) {
            slots_[i++] = parameter;
        }
    }

    // In call order; empty for a function without parameters.
    constexpr std::span<const HostParameter> parameters() const { return {slots_.data(), count_}; }

    std::string_view name;
    ScriptType result;

private:
    std::array<HostParameter, kMaxParameters> slots_{};
    std::size_t count_;
};

// Short ways to write parameters in a table.
constexpr HostParameter textParameter(std::string_view name) {
    return {name, ScriptType::String};
}
constexpr HostParameter intParameter(std::string_view name) {
    return {name, ScriptType::Int};
}
constexpr HostParameter floatParameter(std::string_view name) {
    return {name, ScriptType::Float};
}
constexpr HostParameter boolParameter(std::string_view name) {
    return {name, ScriptType::Bool};
}
constexpr HostParameter textArrayParameter(std::string_view name, bool byRef) {
    return {name, ScriptType::Array, byRef, ScriptType::String};
}

// The entry of that name (compared exactly), or null.
constexpr const HostSignature* findSignature(std::span<const HostSignature> table, std::string_view name) {
    for (const HostSignature& signature : table) {
        if (signature.name == name) {
            return &signature;
        }
    }
    return nullptr;
}

// The descriptors that RegisterFunction takes, as MakeParameter builds them.
std::vector<tUebergabe> parameterDescriptors(const HostSignature& signature);

}  // namespace nirq
