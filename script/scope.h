#pragma once
// Variables and scopes: the variables of a call or of the program, in declaration order.
// Hosts receive a call's scope as `stack_` and read it through TCInterpreter; they include this
// header only to walk GlobalScope.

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

// A declared variable. Names are stored cut to 25 characters.
struct tVariable : tScalar {
    std::string name;
    ScriptType elementType = ScriptType::Null;
    std::string structName;
    int32_t arrayLength = 0;
    std::shared_ptr<tElementTable> elements;
    std::vector<tMember> members;  // empty until the first member write
};

// A second declaration of a name appends a second record that lookups never reach, since the
// first match wins.
class tScope {
public:
    using const_iterator = std::vector<tVariable>::const_iterator;

    const_iterator begin() const { return variables_.begin(); }
    const_iterator end() const { return variables_.end(); }
    std::size_t count() const { return variables_.size(); }

    // The first variable named exactly `name`, or nullptr.
    tVariable* find(std::string_view name);
    const tVariable* find(std::string_view name) const;
    tVariable& append(tVariable variable);

private:
    std::vector<tVariable> variables_;
};

}  // namespace nirq
