/*
 * Checks that messageLine puts the bracketed title before the text, escapes line breaks in both
 * and turns single-byte umlauts into UTF-8.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

namespace nirq {
namespace {

TEST(MessageLine, EscapesLineBreaksAndConvertsToUtf8) {
    EXPECT_EQ(messageLine("a\r\nb", "Fehler"), "[Fehler] a\\r\\nb");
    EXPECT_EQ(messageLine("Gr\xFC\xDF" "e", ""), "[] Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(messageLine("x", "Fehler in Funktion\nmain"), "[Fehler in Funktion\\nmain] x");
}

}  // namespace
}  // namespace nirq
