#pragma once
// Joining texts: one string, sized once, from any mix of literals, std::string and
// std::string_view. Optimised GCC 12 builds warn wrongly (-Wrestrict) about "literal" +
// std::string, which this avoids.

#include <string>
#include <string_view>

namespace nirq {

template <class... Parts>
std::string joined(const Parts&... parts) {
    std::string text;
    text.reserve((std::string_view(parts).size() + ... + 0));
    (text.append(std::string_view(parts)), ...);
    return text;
}

}  // namespace nirq
