#include "script/values.h"

#include <cstring>
#include <new>

namespace nirq {

// Header of a block; the bytes follow it in the same allocation.
struct tStringBlock::Rep {
    std::size_t refs;
    std::size_t size;
    char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
};

tStringBlock::Rep* tStringBlock::allocate(std::size_t size) {
    void* memory = ::operator new(sizeof(Rep) + size);
    return ::new (memory) Rep{1, size};
}

tStringBlock::tStringBlock(std::string_view bytes) {
    if (!bytes.empty()) {
        rep_ = allocate(bytes.size());
        std::memcpy(rep_->bytes(), bytes.data(), bytes.size());
    }
}

tStringBlock tStringBlock::joined(std::string_view first, std::string_view second) {
    tStringBlock block;
    if (first.size() + second.size() > 0) {
        block.rep_ = allocate(first.size() + second.size());
        if (!first.empty()) {
            std::memcpy(block.rep_->bytes(), first.data(), first.size());
        }
        if (!second.empty()) {
            std::memcpy(block.rep_->bytes() + first.size(), second.data(), second.size());
        }
    }
    return block;
}

tStringBlock tStringBlock::repeated(std::string_view text, std::size_t count) {
    tStringBlock block;
    if (!text.empty() && count > 0) {
        block.rep_ = allocate(text.size() * count);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(block.rep_->bytes() + i * text.size(), text.data(), text.size());
        }
    }
    return block;
}

tStringBlock& tStringBlock::operator=(const tStringBlock& other) noexcept {
    if (rep_ != other.rep_) {
        release();
        rep_ = other.rep_;
        retain();
    }
    return *this;
}

tStringBlock& tStringBlock::operator=(tStringBlock&& other) noexcept {
    if (this != &other) {
        release();
        rep_ = std::exchange(other.rep_, nullptr);
    }
    return *this;
}

std::string_view tStringBlock::view() const noexcept {
    return rep_ ? std::string_view(rep_->bytes(), rep_->size) : std::string_view();
}

std::size_t tStringBlock::size() const noexcept {
    return rep_ ? rep_->size : 0;
}

void tStringBlock::retain() noexcept {
    if (rep_) {
        ++rep_->refs;
    }
}

void tStringBlock::release() noexcept {
    if (rep_ && --rep_->refs == 0) {
        rep_->~Rep();
        ::operator delete(rep_);
    }
    rep_ = nullptr;
}

tErgebnis tErgebnis::ofInt(int32_t value) {
    tErgebnis result;
    result.typeCode = ScriptType::Int;
    result.intValue = value;
    return result;
}

tErgebnis tErgebnis::ofString(std::string_view text) {
    tErgebnis result;
    result.typeCode = ScriptType::String;
    result.stringValue = StringToBlock(text);
    return result;
}

tErgebnis tErgebnis::ofBool(bool value) {
    tErgebnis result;
    result.typeCode = ScriptType::Bool;
    result.boolValue = value;
    return result;
}

tErgebnis tErgebnis::ofFloat(double value) {
    tErgebnis result;
    result.typeCode = ScriptType::Float;
    result.floatValue = value;
    return result;
}

tVariable* tScope::find(std::string_view name) {
    for (tVariable& variable : variables_) {
        if (variable.name == name) {
            return &variable;
        }
    }
    return nullptr;
}

const tVariable* tScope::find(std::string_view name) const {
    return const_cast<tScope*>(this)->find(name);
}

tVariable& tScope::append(tVariable variable) {
    return variables_.emplace_back(std::move(variable));
}

tStringBlock StringToBlock(std::string_view text) {
    return tStringBlock(text);
}

std::string BlockToString(const tStringBlock& block) {
    return std::string(block.view());
}

void TypeName(ScriptType code, std::string& output) {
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

bool BoolLiteralValue(std::string_view text) {
    return text == "TRUE" || text == "true" || text == "True";
}

}  // namespace nirq
