/*
 * Checks that byte strings in the Windows-1251 code page turn into QString and back unchanged, and
 * what becomes of characters the page lacks.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = ToQString(all);
    // One character per byte, so a position in the text is the same position in the bytes.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(FromQString(text), all);
}

TEST(CodePage, CyrillicAndPunctuation) {
    struct Case {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"\xC0\xE1\xE2", "Абв"}, {"\xA8\xB8", "Ёё"}, {"\x88", "€"}, {"\xB9", "№"}, {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToQString(c.bytes), QString::fromUtf8(c.utf8)) << c.utf8;
        EXPECT_EQ(FromQString(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(FromQString(QString::fromUtf8("a\u4e00b\u00e9")), "a?b?");
}
