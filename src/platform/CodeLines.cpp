/*
 * Edits lines in place inside one joined string. Each change to the text is paired with a change
 * to the end offsets, and offsets behind the edit shift by the same number of bytes. A line's
 * start is not stored but follows from the end of the line before it plus the break.
 */
#include "platform/CodeLines.h"

namespace fenrik {

TCodeLines::TCodeLines(std::initializer_list<std::string_view> lines) {
    assign(lines.begin(), lines.end());
}

TCodeLines::TCodeLines(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    reserve(lines.size(), bytes);
    for (const std::string& line : lines)
        push_back(line);
}

void TCodeLines::push_back(std::string_view line) {
    // Tests the offsets, not the text: after a first line that is empty, text_ is still empty but
    // a break is due.
    if (!ends_.empty())
        text_.append(kBreak);
    text_.append(line);
    ends_.push_back(text_.size());
}

void TCodeLines::reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes + (lines > 0 ? (lines - 1) * kBreak.size() : 0));
}

void TCodeLines::insert(const_iterator pos, std::string_view line) {
    const std::size_t at = pos.Index();
    if (at >= size()) {
        push_back(line);
        return;
    }
    // With "ab", "cd" the ends are 2 and 6. Inserting "x" at 1 starts at 4, puts in three bytes
    // and gives ends 2, 5, 9.
    const std::size_t from = at == 0 ? 0 : ends_[at - 1] + kBreak.size();
    std::string piece(line);
    piece.append(kBreak);
    text_.insert(from, piece);
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), from + line.size());
    for (std::size_t i = at + 1; i < ends_.size(); ++i)
        ends_[i] += piece.size();
}

void TCodeLines::erase(const_iterator first, const_iterator last) {
    const std::size_t from = first.Index();
    const std::size_t to = last.Index();
    if (from >= to)
        return;
    const std::size_t n = size();
    // The bytes that go: the lines and the break after them, or the break before them when
    // they run to the end.
    std::size_t cutFrom = from == 0 ? 0 : ends_[from - 1] + kBreak.size();
    // Erasing the last two of "ab", "cd", "ef" cuts bytes 2 to 10, so no break is left dangling
    // after "ab".
    std::size_t cutTo = ends_[to - 1];
    if (to < n)
        cutTo += kBreak.size();
    else if (from > 0)
        cutFrom -= kBreak.size();
    const std::size_t removed = cutTo - cutFrom;
    text_.erase(cutFrom, removed);
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(from),
                ends_.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::size_t i = from; i < ends_.size(); ++i)
        ends_[i] -= removed;
}

void TCodeLines::Set(std::size_t i, std::string_view line) {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1] + kBreak.size();
    const std::size_t was = ends_[i] - from;
    text_.replace(from, was, line);
    // Subtracting first cannot wrap below zero, since each of these ends is at least was.
    for (std::size_t k = i; k < ends_.size(); ++k)
        ends_[k] = ends_[k] - was + line.size();
}

// The offsets are taken unchecked; they must fit the text.
TCodeLines TCodeLines::Joined(std::string text, std::vector<std::size_t> ends) {
    TCodeLines lines;
    lines.text_ = std::move(text);
    lines.ends_ = std::move(ends);
    return lines;
}

std::vector<std::string> TCodeLines::ToList() const {
    std::vector<std::string> list;
    list.reserve(size());
    for (std::string_view line : *this)
        list.emplace_back(line);
    return list;
}

} // namespace fenrik
