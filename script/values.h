#pragma once
// Script values as they travel through the interpreter and across the host boundary.
//
// Texts are Windows-1252 bytes. Every value record carries a type code; only the fields that
// belong to that type carry meaning, the others are zero. Values are used on one thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nirq {

// Type codes of values and variables. The numbers are part of the host interface.
enum class ScriptType : int32_t {
    Null = 0,
    Int = 1,
    String = 2,
    Bool = 3,
    Array = 4,
    Struct = 5,
    Var = 6,  // has a keyword only; nothing produces it
    Float = 7,
};

// An immutable counted byte string. Copying the handle shares the bytes; since they never
// change, a shared block behaves exactly like a copy. "No block" and the empty block both read
// as the empty text and need no memory.
class tStringBlock {
public:
    tStringBlock() = default;
    explicit tStringBlock(std::string_view bytes);
    // `first` followed by `second`. A block that nothing else shares is extended in place when
    // it has room; new blocks made here get room to grow, so that texts built piece by piece
    // are not copied on every step.
    static tStringBlock joined(tStringBlock&& first, std::string_view second);
    static tStringBlock repeated(std::string_view text, std::size_t count);
    tStringBlock(const tStringBlock& other) noexcept : rep_(other.rep_) {
        if (rep_) {
            ++rep_->refs;
        }
    }
    tStringBlock(tStringBlock&& other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}
    tStringBlock& operator=(const tStringBlock& other) noexcept {
        tStringBlock copy(other);
        std::swap(rep_, copy.rep_);
        return *this;
    }
    tStringBlock& operator=(tStringBlock&& other) noexcept {
        std::swap(rep_, other.rep_);
        return *this;
    }
    ~tStringBlock() {
        if (rep_ && --rep_->refs == 0) {
            free(rep_);
        }
    }

    std::string_view view() const noexcept {
        return rep_ ? std::string_view(rep_->bytes(), rep_->size) : std::string_view();
    }
    std::size_t size() const noexcept { return rep_ ? rep_->size : 0; }

private:
    // Header of a block; the bytes follow it in the same allocation.
    struct Rep {
        std::size_t refs;
        std::size_t size;
        std::size_t capacity;
        char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    };
    static Rep* allocate(std::size_t size, std::size_t capacity);
    static void free(Rep* rep) noexcept;
    Rep* rep_ = nullptr;
};

// The scalar part that every value record carries: the type code and one field per scalar
// type. Whoever produces a value sets typeCode and the field of that type; whoever consumes one
// dispatches on typeCode. Every conversion between the records that embed it is one of these.
struct tScalar {
    ScriptType typeCode = ScriptType::Null;
    bool boolValue = false;
    int32_t intValue = 0;
    double floatValue = 0.0;
    tStringBlock stringValue;

    static tScalar ofInt(int32_t value);
    static tScalar ofString(std::string_view text);
    static tScalar ofBool(bool value);
    static tScalar ofFloat(double value);

    // typeCode and the field of that type; the other fields zero.
    tScalar typed() const {
        tScalar result;
        result.typeCode = typeCode;
        switch (typeCode) {
            case ScriptType::Int:
                result.intValue = intValue;
                break;
            case ScriptType::String:
                result.stringValue = stringValue;
                break;
            case ScriptType::Bool:
                result.boolValue = boolValue;
                break;
            case ScriptType::Float:
                result.floatValue = floatValue;
                break;
            default:
                break;
        }
        return result;
    }
    // Takes the field of this record's own type from `value` when `value` has that type, and
    // that type's zero otherwise: there is no conversion between types. Other types store nothing.
    void storeKeepingType(const tScalar& value);
    // The four value fields of `value`, whatever its type; typeCode stays.
    void setFields(const tScalar& value);
};

// One slot of an array. An empty slot is an element of type Null.
struct tElement : tScalar {
    tElement() = default;
    // A slot holding `value`: its type and the field of that type.
    explicit tElement(const tScalar& value) : tScalar(value.typed()) {}
};

// Slots 1..n of an array are entries[0..n-1]. Arrays passed back by reference share their table.
struct tElementTable {
    std::vector<tElement> entries;
};

// The array part of a value or a variable.
struct tArrayPart {
    ScriptType elementType = ScriptType::Null;  // type of the elements
    int32_t arrayLength = 0;                    // number of elements
    std::shared_ptr<tElementTable> elements;
};

// The value record through which every value travels.
struct tErgebnis : tScalar, tArrayPart {
    std::string structName;  // structs: name of the struct type

    tErgebnis() = default;
    // A value with the scalar part of `scalar` and no array or struct part.
    explicit tErgebnis(const tScalar& scalar) : tScalar(scalar) {}
    explicit tErgebnis(tScalar&& scalar) : tScalar(std::move(scalar)) {}

    static tErgebnis ofInt(int32_t value);
    static tErgebnis ofString(std::string_view text);
    static tErgebnis ofBool(bool value);
    static tErgebnis ofFloat(double value);
};

// Names, struct type names and member names are significant up to this many characters.
inline constexpr std::size_t kNameLength = 25;

tStringBlock StringToBlock(std::string_view text);
std::string BlockToString(const tStringBlock& block);

// The keyword of a type code; for a code outside 0..7 `output` is left as it was.
void TypeName(ScriptType code, std::string& output);
// "TRUE" or "FALSE".
std::string_view BoolToText(bool value);
// True exactly for TRUE, true, True, FALSE, false and False.
bool IsBoolLiteral(std::string_view text);
// True exactly for TRUE, true and True.
bool BoolLiteralValue(std::string_view text);

}  // namespace nirq
