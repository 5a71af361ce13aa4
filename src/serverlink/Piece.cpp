/*
 * Cuts a text at a one-character delimiter into strings that can be read, replaced or padded by
 * position and joined again with the same delimiter.
 */
#include "serverlink/Piece.h"

namespace fenrik {

TCachePiece::TCachePiece(std::string_view text, char delimiter) : delimiter_(delimiter) {
    if (text.empty())
        return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, start);
        // The rest behind the last delimiter is a piece even when it is empty: "a;b;" gives three
        // pieces, the third one empty.
        if (at == std::string_view::npos) {
            pieces_.emplace_back(text.substr(start));
            break;
        }
        pieces_.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

const std::string& TCachePiece::GetPiece(int i) const {
    // Handed out by reference for an index outside the pieces, so it must outlive the call.
    static const std::string empty;
    if (i < 0 || i >= Count())
        return empty;
    return pieces_[static_cast<std::size_t>(i)];
}

void TCachePiece::SetPiece(int i, std::string_view value) {
    if (i < 0)
        return;
    // The whole value is kept: cutting it at a NUL or at 254 characters would lose data.
    if (i >= Count())
        pieces_.resize(static_cast<std::size_t>(i) + 1);
    pieces_[static_cast<std::size_t>(i)] = std::string(value);
}

std::string TCachePiece::Text() const {
    std::string out;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        if (k)
            out.push_back(delimiter_);
        out += pieces_[k];
    }
    return out;
}

} // namespace fenrik
