/*
 * Implements the shared byte strings and the scalar records that script values are made of. A
 * tStringBlock's header and bytes live in one allocation, made by allocate with one reference and
 * returned by free when the last handle goes. The count is a plain integer, so handles to one
 * block must stay on one thread. The tScalar factories set a type code together with its field,
 * and the tErgebnis factories wrap their results.
 */
#include "script/values.h"

#include <cstring>
#include <new>

namespace nirq {

// The single reference belongs to the caller, who must also fill the first `size` bytes: they are
// uninitialised here.
tStringBlock::Rep* tStringBlock::allocate(std::size_t size, std::size_t capacity) {
    void* memory = ::operator new(sizeof(Rep) + capacity);
    return ::new (memory) Rep{1, size, capacity};
}

tStringBlock::tStringBlock(std::string_view bytes) {
    if (!bytes.empty()) {
        rep_ = allocate(bytes.size(), bytes.size());
        std::memcpy(rep_->bytes(), bytes.data(), bytes.size());
    }
}

tStringBlock tStringBlock::joined(tStringBlock&& first, std::string_view second) {
    const std::size_t size = first.size() + second.size();
    Rep* rep = first.rep_;
    // With one reference, no other handle can see the bytes change. `second` may even be a view of
    // this same block, since the copy goes behind the bytes already in use.
    if (rep && rep->refs == 1 && rep->capacity >= size) {
        if (!second.empty()) {
            std::memcpy(rep->bytes() + rep->size, second.data(), second.size());
        }
        rep->size = size;
        return std::move(first);
    }
    tStringBlock block;
    if (size > 0) {
        // Half the size is added as spare room: joining 10 and 2 bytes allocates 18, so the next 6
        // bytes fit in place.
        block.rep_ = allocate(size, size + size / 2);
        const std::string_view head = first.view();
        // An empty view may hold a null pointer, which memcpy must not be given even for a length
        // of 0.
        if (!head.empty()) {
            std::memcpy(block.rep_->bytes(), head.data(), head.size());
        }
        if (!second.empty()) {
            std::memcpy(block.rep_->bytes() + head.size(), second.data(), second.size());
        }
    }
    return block;
}

tStringBlock tStringBlock::repeated(std::string_view text, std::size_t count) {
    tStringBlock block;
    if (!text.empty() && count > 0) {
        // Allocated to the exact size, so a later joined with more text has to move to a new
        // block.
        block.rep_ = allocate(text.size() * count, text.size() * count);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(block.rep_->bytes() + i * text.size(), text.data(), text.size());
        }
    }
    return block;
}

void tStringBlock::free(Rep* rep) noexcept {
    // The header was built by placement new in raw memory, so it is destroyed by hand before the
    // memory goes back to the matching operator delete.
    rep->~Rep();
    ::operator delete(rep);
}

void tScalar::storeKeepingType(const tScalar& value) {
    // Numbers are not converted either: a float 2.7 stored into an int gives 0, not 2.
    const bool sameType = value.typeCode == typeCode;
    switch (typeCode) {
        case ScriptType::Int:
            intValue = sameType ? value.intValue : 0;
            break;
        case ScriptType::String:
            stringValue = sameType ? value.stringValue : tStringBlock();
            break;
        case ScriptType::Bool:
            boolValue = sameType && value.boolValue;
            break;
        case ScriptType::Float:
            floatValue = sameType ? value.floatValue : 0.0;
            break;
        default:
            break;
    }
}

// Copying all four fields also clears old ones. ScriptEngine::readMember relies on this: a string
// value written to a member declared int leaves intValue at 0, and that is what is read.
void tScalar::setFields(const tScalar& value) {
    boolValue = value.boolValue;
    intValue = value.intValue;
    floatValue = value.floatValue;
    stringValue = value.stringValue;
}

tScalar tScalar::ofInt(int32_t value) {
    tScalar result;
    result.typeCode = ScriptType::Int;
    result.intValue = value;
    return result;
}

tScalar tScalar::ofString(std::string_view text) {
    tScalar result;
    result.typeCode = ScriptType::String;
    result.stringValue = StringToBlock(text);
    return result;
}

tScalar tScalar::ofBool(bool value) {
    tScalar result;
    result.typeCode = ScriptType::Bool;
    result.boolValue = value;
    return result;
}

tScalar tScalar::ofFloat(double value) {
    tScalar result;
    result.typeCode = ScriptType::Float;
    result.floatValue = value;
    return result;
}

tErgebnis tErgebnis::ofInt(int32_t value) {
    return tErgebnis(tScalar::ofInt(value));
}

tErgebnis tErgebnis::ofString(std::string_view text) {
    return tErgebnis(tScalar::ofString(text));
}

tErgebnis tErgebnis::ofBool(bool value) {
    return tErgebnis(tScalar::ofBool(value));
}

tErgebnis tErgebnis::ofFloat(double value) {
    return tErgebnis(tScalar::ofFloat(value));
}

tStringBlock StringToBlock(std::string_view text) {
    return tStringBlock(text);
}

std::string BlockToString(const tStringBlock& block) {
    return std::string(block.view());
}

void TypeName(ScriptType code, std::string& output) {
    // The order must follow the numbers of ScriptType, since the code is used directly as the
    // index.
    static constexpr std::string_view kNames[] = {"null",  "int",    "string", "bool",
                                                  "array", "struct", "var",    "float"};
    const auto index = static_cast<int32_t>(code);
    if (index >= 0 && index < 8) {
        output = kNames[index];
    }
}

std::string_view BoolToText(bool value) {
    return value ? "TRUE" : "FALSE";
}

bool IsBoolLiteral(std::string_view text) {
    return BoolLiteralValue(text) || text == "FALSE" || text == "false" || text == "False";
}

// False covers both a false literal and text that is no literal at all; IsBoolLiteral tells them
// apart.
bool BoolLiteralValue(std::string_view text) {
    return text == "TRUE" || text == "true" || text == "True";
}

}  // namespace nirq
