#pragma once
// Variables and scopes: the variables of a call or of the program, in declaration order.
// Hosts receive a call's scope as `stack_` and read it through TCInterpreter; they include this
// header only to walk GlobalScope.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/values.h"

namespace nirq {

// A node of a struct variable's member list. Its type comes from the struct type when it is read.
struct tMember : tScalar {
    std::string memberName;
};

// A declared variable. Names are stored cut to 25 characters; the texts of `name` and
// `structName` belong to the interpreter and live as long as its loaded program.
struct tVariable : tScalar, tArrayPart {
    std::string_view name;
    uint32_t nameId = 0;  // the interpreter's number for `name`
    std::string_view structName;
    std::vector<tMember> members;  // empty until the first member write
};

// A second declaration of a name appends a second record that lookups never reach, since the
// first match wins. Only the interpreter adds variables.
class tScope {
public:
    using const_iterator = std::vector<tVariable>::const_iterator;

    const_iterator begin() const { return variables_.begin(); }
    const_iterator end() const { return variables_.end(); }
    std::size_t count() const { return variables_.size(); }

    // Whether lookups by number use a table rather than going through the variables.
    bool indexed() const { return indexed_; }
    // The first variable named exactly `name`, or nullptr.
    tVariable* find(std::string_view name);
    const tVariable* find(std::string_view name) const;
    // The first variable whose name has the interpreter's number `id`, or nullptr.
    tVariable* findId(uint32_t id) {
        if (indexed_) {
            return id < firstById_.size() && firstById_[id] >= 0
                       ? &variables_[static_cast<std::size_t>(firstById_[id])]
                       : nullptr;
        }
        for (tVariable& variable : variables_) {
            if (variable.nameId == id) {
                return &variable;
            }
        }
        return nullptr;
    }

private:
    friend class ScriptEngine;

    // A scope that grows beyond this many variables (a loop that declares one on every pass)
    // keeps a table from name numbers to first variables.
    static constexpr std::size_t kScanned = 16;

    tVariable& append(tVariable variable);
    // Drops every variable and keeps the room, for the next call that uses this scope.
    void clear() {
        variables_.clear();
        firstById_.clear();
        indexed_ = false;
    }
    void index(const tVariable& variable, std::size_t position);

    std::vector<tVariable> variables_;
    std::vector<int32_t> firstById_;
    bool indexed_ = false;
};

}  // namespace nirq
