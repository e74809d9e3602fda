#pragma once

#include <string>
#include <string_view>

namespace nirq {

// MD5 digest of the bytes as 32 upper-case hexadecimal digits, first digest byte first.
std::string md5Hex(std::string_view bytes);

}  // namespace nirq
