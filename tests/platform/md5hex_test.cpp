/*
 * Pins md5Hex to known upper-case digests and to 32 digits for bytes that are no text.
 */
#include "platform/md5hex.h"

#include <gtest/gtest.h>

namespace nirq {
namespace {

TEST(Md5Hex, KnownDigestsInUpperCase) {
    EXPECT_EQ(md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The length is given because a plain C string would end at the leading zero byte.
    EXPECT_EQ(md5Hex(std::string("\0\xFF", 2)).size(), 32u);
}

}  // namespace
}  // namespace nirq
