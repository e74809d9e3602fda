#pragma once
// The maker's web address: where the banners and the about box lead.

#include <string_view>

namespace nirq {

inline constexpr std::string_view HerstellerAdresse = "https://nirq.example.org/";

}  // namespace nirq
