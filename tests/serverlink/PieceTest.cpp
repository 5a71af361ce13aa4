/*
 * Checks that TCachePiece splits a text into pieces counted from 0, and that setting a piece
 * rewrites the text.
 */
#include "serverlink/Piece.h"

#include <gtest/gtest.h>

using namespace fenrik;

TEST(Piece, SplitsLikeTheServerButEmptyHasNoPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a~b~", {"a", "b", ""}}, {"", {}}, {"~", {"", ""}}, {"abc", {"abc"}}, {"<OK>:17:x", {"<OK>:17:x"}},
    };
    for (const auto& c : cases) {
        TCachePiece p(c.text, '~');
        ASSERT_EQ(p.Count(), static_cast<int>(c.pieces.size())) << c.text;
        for (int i = 0; i < p.Count(); ++i)
            EXPECT_EQ(p.GetPiece(i), c.pieces[static_cast<size_t>(i)]) << c.text << " piece " << i;
        // An index past the last piece, or below 0, reads as empty.
        EXPECT_EQ(p.GetPiece(p.Count()), "");
        EXPECT_EQ(p.GetPiece(-1), "");
        EXPECT_EQ(p.Text(), c.text);
    }
}

TEST(Piece, SetPiecePadsAndKeepsTheWholeValue) {
    TCachePiece p("a", ':');
    // Index 3 is past the only piece, so 1 and 2 are filled in empty, which makes three
    // delimiters.
    p.SetPiece(3, "d");
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(p.Text(), "a:::d");
    p.SetPiece(0, "z");
    EXPECT_EQ(p.GetPiece(0), "z");

    // The zero byte at offset 300 would cut the value there if it passed through a C string.
    const std::string longValue = std::string(300, 'v') + std::string(1, '\0') + "tail";
    p.SetPiece(1, longValue);
    EXPECT_EQ(p.GetPiece(1), longValue);
}
