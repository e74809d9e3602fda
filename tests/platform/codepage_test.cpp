/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions, including
 * characters the code page lacks.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace nirq {
namespace {

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    // Windows-1252 leaves five bytes, such as 0x81, without a character; they too must come back
    // unchanged.
    EXPECT_EQ(qstringToAnsi(ansiToQString(all)), all);
}

TEST(Codepage, GermanAndWindowsSpecificCharacters) {
    struct Case {
        std::string ansi;
        QString unicode;
    };
    const Case cases[] = {
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", QStringLiteral(u"ÄÖÜäöüß")},
        {"\x80", QStringLiteral(u"€")},
        {"\x84Zitat\x93", QStringLiteral(u"„Zitat“")},
        {"Installation wird vorbereitet...", QStringLiteral(u"Installation wird vorbereitet...")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiToQString(c.ansi), c.unicode) << c.ansi;
        EXPECT_EQ(qstringToAnsi(c.unicode), c.ansi) << c.ansi;
    }
}

TEST(Codepage, UnrepresentableCharactersBecomeOneQuestionMarkEach) {
    EXPECT_EQ(qstringToAnsi(QStringLiteral(u"a\u4E2Db")), "a?b");
    // This character takes two UTF-16 units in a QString, yet must give one question mark, not
    // two.
    EXPECT_EQ(qstringToAnsi(QStringLiteral(u"x\U0001F600y")), "x?y");
}

}  // namespace
}  // namespace nirq
