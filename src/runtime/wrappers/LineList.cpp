/*
 * Keeps text lines with object ids in one vector and announces changes to it. An edit checks its
 * indexes first, raises OnChanging, alters the vector, then raises OnChange, so a bad index fails
 * before any handler runs. Operations that replace many lines build the new vector aside and hand
 * it to ReplaceLines, which gives one pair of events. BeginUpdate and EndUpdate nest through a
 * counter that silences the events in between.
 */
#include "runtime/wrappers/LineList.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/Strings.h"
#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/ObjectHolder.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace fenrik {

namespace S = text;

void TLineList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(Format(S::kRowIndexError, {std::int64_t{index}}));
}

void TLineList::Changing() {
    if (updateCount_ == 0 && OnChanging) {
        // The handler is copied before the call, so it may reassign or clear OnChanging without
        // destroying the function that is running.
        TNotifyEvent handler = OnChanging;
        handler(this);
    }
}

void TLineList::Changed() {
    if (updateCount_ == 0 && OnChange) {
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

void TLineList::SetCapacity(int value) {
    // Count is never negative, so this test also keeps negative values away from the unsigned
    // cast.
    if (value >= Count())
        lines_.reserve(static_cast<std::size_t>(value));
}

const std::string& TLineList::Get(int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)].Text;
}

void TLineList::Put(int index, const std::string& text) {
    CheckIndex(index);
    Changing();
    lines_[static_cast<std::size_t>(index)].Text = text;
    Changed();
}

std::int64_t TLineList::Objects(int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)].Object;
}

void TLineList::PutObject(int index, std::int64_t object) {
    CheckIndex(index);
    Changing();
    lines_[static_cast<std::size_t>(index)].Object = object;
    Changed();
}

int TLineList::AddObject(const std::string& text, std::int64_t object) {
    const int index = Count();
    InsertObject(index, text, object);
    return index;
}

void TLineList::InsertObject(int index, const std::string& text, std::int64_t object) {
    // Count itself is let through because inserting there appends; AddObject relies on this, also
    // for an empty list.
    if (index != Count())
        CheckIndex(index);
    Changing();
    lines_.insert(lines_.begin() + index, TLine{text, object});
    Changed();
}

void TLineList::Delete(int index) {
    CheckIndex(index);
    Changing();
    lines_.erase(lines_.begin() + index);
    Changed();
}

void TLineList::Clear() {
    if (lines_.empty())
        return;
    Changing();
    lines_.clear();
    Changed();
}

void TLineList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(lines_[static_cast<std::size_t>(index1)], lines_[static_cast<std::size_t>(index2)]);
    Changed();
}

// newIndex is the line's final position, counted after the removal. With a, b, c, d, Move(0, 2)
// deletes a, leaving b, c, d, and inserts it at 2, giving b, c, a, d.
void TLineList::Move(int currentIndex, int newIndex) {
    if (currentIndex == newIndex)
        return;
    CheckIndex(currentIndex);
    CheckIndex(newIndex);
    // Both indexes are checked before the update opens, so a bad one cannot leave the counter
    // raised. The bracket merges the events of Delete and InsertObject into one pair.
    BeginUpdate();
    // A copy is needed because Delete destroys the stored line.
    TLine line = lines_[static_cast<std::size_t>(currentIndex)];
    Delete(currentIndex);
    InsertObject(newIndex, line.Text, line.Object);
    EndUpdate();
}

// The new lines arrive complete, so an OnChanging handler still sees the old content and an
// OnChange handler sees the new.
void TLineList::ReplaceLines(std::vector<TLine> lines) {
    Changing();
    lines_ = std::move(lines);
    Changed();
}

void TLineList::AddStrings(const TLineList& other) {
    // Working on a copy lets a list be added to itself, which doubles it.
    std::vector<TLine> lines = lines_;
    lines.insert(lines.end(), other.lines_.begin(), other.lines_.end());
    ReplaceLines(std::move(lines));
}

void TLineList::Assign(const TLineList& other) {
    if (&other != this)
        ReplaceLines(other.lines_);
}

bool TLineList::Equals(const TLineList& other) const {
    return std::equal(lines_.begin(), lines_.end(), other.lines_.begin(), other.lines_.end(),
                      [](const TLine& a, const TLine& b) { return a.Text == b.Text; });
}

// Linear search; among duplicates the lowest index wins.
int TLineList::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(lines_[static_cast<std::size_t>(i)].Text, text))
            return i;
    return -1;
}

int TLineList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = lines_[static_cast<std::size_t>(i)].Text;
        const std::size_t eq = line.find('=');
        // Lines without an equals sign are skipped, so a plain line "Color" does not match the
        // name "Color".
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

int TLineList::IndexOfObject(std::int64_t object) const {
    for (int i = 0; i < Count(); ++i)
        if (lines_[static_cast<std::size_t>(i)].Object == object)
            return i;
    return -1;
}

std::string TLineList::Names(int index) const {
    const std::string& line = Get(index);
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string{} : line.substr(0, eq);
}

std::string TLineList::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    // Skips the name and its equals sign: for "Color=Red" and the name "color", the text from
    // position 6 is "Red".
    return i < 0 ? std::string{} : lines_[static_cast<std::size_t>(i)].Text.substr(name.size() + 1);
}

// An existing line is rewritten whole, so it takes on the caller's spelling of the name:
// "color=Red" set with "Color" and "Blue" becomes "Color=Blue". Outside an update, a new name
// raises two pairs of events, one for the empty line added and one for its text.
void TLineList::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i < 0)
        i = Add({});
    Put(i, name + "=" + value);
}

// Lines a and b give "a\r\nb\r\n"; an empty list gives an empty text, while a single empty line
// gives "\r\n".
std::string TLineList::Text() const {
    std::string text;
    for (const TLine& line : lines_) {
        text += line.Text;
        text += "\r\n";
    }
    return text;
}

// Object ids are not part of the text, so every line starts again with object 0.
void TLineList::SetText(std::string_view text) {
    std::vector<TLine> lines;
    for (std::string& line : SplitLines(text))
        lines.push_back({std::move(line), 0});
    ReplaceLines(std::move(lines));
}

std::string TLineList::CommaText() const {
    std::vector<std::string> items;
    items.reserve(lines_.size());
    for (const TLine& line : lines_)
        items.push_back(line.Text);
    return JoinCommaText(items);
}

void TLineList::SetCommaText(std::string_view text) {
    std::vector<TLine> lines;
    for (std::string& item : SplitCommaText(text))
        lines.push_back({std::move(item), 0});
    ReplaceLines(std::move(lines));
}

void TLineList::BeginUpdate() {
    // Must come before the increment, since Changing is silent once the counter is above zero.
    if (updateCount_ == 0)
        Changing();
    ++updateCount_;
}

void TLineList::EndUpdate() {
    // An unmatched call is ignored, so the counter cannot go negative.
    if (updateCount_ == 0)
        return;
    // Only the outermost EndUpdate raises OnChange, and it does so even when nothing was altered
    // in between.
    if (--updateCount_ == 0)
        Changed();
}

void TLineList::LoadFromStream(QIODevice& stream) {
    SetText(stream.readAll().toStdString());
}

void TLineList::SaveToStream(QIODevice& stream) const {
    const std::string text = Text();
    stream.write(text.data(), static_cast<qint64>(text.size()));
}

void TLineList::LoadFromFile(const std::string& fileName) {
    QFile file(ToQString(fileName));
    // Failing here leaves the current lines untouched.
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(Format(S::kLineListCannotOpen, {fileName}));
    LoadFromStream(file);
}

void TLineList::SaveToFile(const std::string& fileName) const {
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit.
    QSaveFile file(ToQString(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw ETarvelUserError(Format(S::kLineListCannotOpen, {fileName}));
    SaveToStream(file);
    // SaveToStream does not look at the result of its write; a write error makes commit fail, so
    // it surfaces here.
    if (!file.commit())
        throw ETarvelUserError(Format(S::kLineListCannotSave, {fileName}));
}

} // namespace fenrik
