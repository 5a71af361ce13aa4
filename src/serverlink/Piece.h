#pragma once
// Splits a text at a one-character delimiter into pieces counted from 0, like the server's
// $PIECE, except that an empty text has no pieces at all.

#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TCachePiece {
public:
    TCachePiece(std::string_view text, char delimiter);

    int Count() const { return static_cast<int>(pieces_.size()); }
    // Piece i (from 0); empty beyond the last piece.
    const std::string& GetPiece(int i) const;
    // Replaces piece i, padding with empty pieces when it does not exist yet.
    void SetPiece(int i, std::string_view value);
    // The pieces joined again with the delimiter.
    std::string Text() const;
    char Delimiter() const { return delimiter_; }

private:
    char delimiter_;
    std::vector<std::string> pieces_;
};

} // namespace fenrik
