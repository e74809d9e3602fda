// The pure text and number work behind the text functions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "script/script_error.h"
#include "script/text_functions.h"

namespace nirq {
namespace {

constexpr int kSignificantDigits = 15;

// A positive finite value as 15 decimal digits d0 d1 ... d14 and the power of ten of d0.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double magnitude) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, magnitude);
    Decimal decimal;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            decimal.digits.push_back(*p);
        }
    }
    decimal.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return decimal;
}

// Keeps the first `keep` digits, rounding half up on the digit after them. A carry past the
// first digit adds a digit in front and raises the exponent.
void roundDigits(Decimal& decimal, int keep) {
    if (keep >= static_cast<int>(decimal.digits.size())) {
        return;
    }
    if (keep < 0) {
        decimal.digits.clear();
        return;
    }
    const bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
    decimal.digits.resize(static_cast<std::size_t>(keep));
    if (!up) {
        return;
    }
    int i = keep - 1;
    for (; i >= 0 && decimal.digits[static_cast<std::size_t>(i)] == '9'; --i) {
        decimal.digits[static_cast<std::size_t>(i)] = '0';
    }
    if (i >= 0) {
        ++decimal.digits[static_cast<std::size_t>(i)];
    } else {
        decimal.digits.insert(decimal.digits.begin(), '1');
        ++decimal.exponent;
    }
}

std::string scientific(Decimal decimal, bool negative, char separator) {
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    std::string text = negative ? "-" : "";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1) {
        text += separator;
        text.append(decimal.digits, 1);
    }
    return text + "E" + std::to_string(decimal.exponent);
}

}  // namespace

std::string substrText(std::string_view text, int32_t start, int32_t count) {
    const int64_t first = std::max<int64_t>(start, 1);
    if (count <= 0 || first > static_cast<int64_t>(text.size())) {
        return {};
    }
    return std::string(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

std::string replaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        std::size_t maxLength) {
    if (search.empty()) {
        return std::string(text);
    }
    std::string result;
    if (replacement.find(search) != std::string_view::npos) {
        std::size_t from = 0;
        for (std::size_t found = text.find(search); found != std::string_view::npos;
             found = text.find(search, from)) {
            result.append(text, from, found - from).append(replacement);
            from = found + search.size();
            if (result.size() > maxLength) {
                throw ScriptError(
                    "Zu wenig Arbeitsspeicher: replace erg\xE4"
                    "be einen zu langen Text.");
            }
        }
        return result.append(text, from);
    }

    // The text is rewritten left to right: `result` never holds an occurrence, and the characters
    // still to look at lie reversed in `pending`. Since all occurrences have the same length,
    // the first one to end is the first one in the text, so each replacement is the one a
    // search from the beginning would find; its result goes back onto `pending`. The work is
    // bounded, since such chains can grow for a very long time.
    std::string pending(text.rbegin(), text.rend());
    const std::size_t workLimit = 16 * std::max(maxLength, text.size());
    std::size_t work = 0;
    while (!pending.empty()) {
        result.push_back(pending.back());
        pending.pop_back();
        if (result.ends_with(search)) {
            result.resize(result.size() - search.size());
            pending.append(replacement.rbegin(), replacement.rend());
        }
        if (result.size() + pending.size() > maxLength || ++work > workLimit) {
            throw ScriptError("Zu wenig Arbeitsspeicher: replace kommt mit \"" + std::string(search) +
                              "\" nicht zu Ende.");
        }
    }
    return result;
}

std::string formatFixed(double value, int32_t decimals, char separator) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    decimals = std::clamp(decimals, 0, 18);
    const bool negative = std::signbit(value);
    Decimal decimal = value == 0.0 ? Decimal{"0", 0} : toDecimal(std::fabs(value));
    if (decimal.exponent + 1 > kSignificantDigits) {
        return scientific(decimal, negative, separator);
    }

    roundDigits(decimal, decimal.exponent + 1 + decimals);
    const bool zero = decimal.digits.find_first_not_of('0') == std::string::npos;
    // Digit i stands for 10^(exponent - i); positions without a digit are zeros.
    auto digitAt = [&decimal](int power) {
        const int i = decimal.exponent - power;
        return i >= 0 && i < static_cast<int>(decimal.digits.size())
                   ? decimal.digits[static_cast<std::size_t>(i)]
                   : '0';
    };
    std::string text = negative && !zero ? "-" : "";
    for (int power = std::max(decimal.exponent, 0); power >= 0; --power) {
        text += digitAt(power);
    }
    if (decimals > 0) {
        text += separator;
        for (int power = -1; power >= -decimals; --power) {
            text += digitAt(power);
        }
    }
    return text;
}

int32_t roundHalfEven(double value) {
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rounded)));
}

int32_t rgbColor(int32_t red, int32_t green, int32_t blue) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

}  // namespace nirq
