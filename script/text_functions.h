#pragma once
// The host library's text, number and diagnostic functions: print, length, random, Pause,
// DEBUG, rgb, inttostr, round, floattostr, replace, MD5, booltostr and substr. Any host adds
// them to its HostLibrary; `print` shows its text through the host's MessageSink.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "script/host_library.h"

namespace nirq {

// The registrations of the thirteen functions. A host's catalogue of all its functions takes
// these entries from here.
inline constexpr std::array<HostSignature, 13> kTextFunctionSignatures = {{
    {"print", ScriptType::Null, {textParameter("s1")}},
    {"length", ScriptType::Int, {textParameter("s1")}},
    {"random", ScriptType::Int, {intParameter("i1")}},
    {"Pause", ScriptType::Null, {intParameter("i1")}},
    {"DEBUG", ScriptType::Null, {}},
    {"rgb", ScriptType::Int, {intParameter("r"), intParameter("g"), intParameter("b")}},
    {"inttostr", ScriptType::String, {intParameter("i1")}},
    {"round", ScriptType::Int, {floatParameter("f1")}},
    {"floattostr", ScriptType::String, {floatParameter("f1"), intParameter("i1")}},
    {"replace", ScriptType::String, {textParameter("s1"), textParameter("s2"), textParameter("s3")}},
    {"MD5", ScriptType::String, {textParameter("s1")}},
    {"booltostr", ScriptType::String, {boolParameter("b1")}},
    {"substr", ScriptType::String, {textParameter("s1"), intParameter("startpos"), intParameter("count")}},
}};

class TextFunctions {
public:
    // `output` receives the boxes of print; it must outlive this object.
    explicit TextFunctions(MessageSink& output);

    // The thirteen functions as kTextFunctionSignatures registers them, bound to this object,
    // which must outlive them.
    std::vector<HostFunction> functions();

    // Pause sleeps through this; tests and fuzzing replace it.
    void setPause(std::function<void(std::chrono::milliseconds)> pause) { pause_ = std::move(pause); }
    // floattostr's decimal separator; the system locale's by default.
    void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    // The generator of random: state := state * 134775813 + 1 (mod 2^32), then the upper 32
    // bits of state * range. It starts at 0 and is never seeded; a range <= 0 gives 0.
    int32_t random(int32_t range);
    // Starts random's sequence again from the beginning, as a new object would.
    void resetRandom() { randomState_ = 0; }

private:
    void debug(TCInterpreter& interpreter) const;

    MessageSink& output_;
    std::function<void(std::chrono::milliseconds)> pause_;
    char decimalSeparator_;
    uint32_t randomState_ = 0;
};

// Up to `count` bytes of `text` from the 1-based position `start`; a start below 1 counts as 1.
std::string substrText(std::string_view text, int32_t start, int32_t count);

// Replaces the first occurrence of `search` again and again, each time searching from the
// beginning, so that occurrences formed by a replacement and its neighbours are replaced too.
// When `replacement` contains `search` that would never end: then every occurrence of the
// original text is replaced in one left-to-right pass. Throws ScriptError when the text would
// grow beyond `maxLength` or the replacements do not come to an end.
std::string replaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        std::size_t maxLength);

// Fixed-point text with `decimals` (0 to 18) digits after `separator`, the value first rounded to
// 15 significant digits; 10^15 and above in scientific notation ("1.5E20").
std::string formatFixed(double value, int32_t decimals, char separator);

// To the nearest whole number, ties to the even one; the low 32 bits of the result (0 when it
// is not a finite number in the 64-bit range).
int32_t roundHalfEven(double value);

int32_t rgbColor(int32_t red, int32_t green, int32_t blue);

}  // namespace nirq
