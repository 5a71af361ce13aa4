#pragma once
// A free-standing list of byte-string lines, each with an optional object (the object's id), as
// the string-list wrappers drive it: names and values ("name=value" lines), the comma text, the
// text with a line break after every line, streams and client files, and change events.

#include "runtime/RuntimeComponent.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace fenrik {

class TLineList : public QObject {
    Q_OBJECT
public:
    explicit TLineList(QObject* parent = nullptr) : QObject(parent) {}

    // Raised before and after each change, unless an update is under way.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

    int Count() const { return static_cast<int>(lines_.size()); }
    int Capacity() const { return static_cast<int>(lines_.capacity()); }
    // A capacity below Count is ignored.
    void SetCapacity(int value);

    // Indexes outside 0..Count-1 raise EStringListError.
    const std::string& Get(int index) const;
    void Put(int index, const std::string& text);
    std::int64_t Objects(int index) const;
    void PutObject(int index, std::int64_t object);

    int Add(const std::string& text) { return AddObject(text, 0); }
    int AddObject(const std::string& text, std::int64_t object);
    // Index may be Count (appends).
    void Insert(int index, const std::string& text) { InsertObject(index, text, 0); }
    void InsertObject(int index, const std::string& text, std::int64_t object);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int currentIndex, int newIndex);
    void AddStrings(const TLineList& other);
    void Assign(const TLineList& other);
    // The same lines in the same order (objects are not compared).
    bool Equals(const TLineList& other) const;

    // Lines compare without regard to case; -1 when absent.
    int IndexOf(std::string_view text) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(std::int64_t object) const;
    // The text before the first "=" of the line; empty when it has none.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    // Sets the value of the named line, adding one when absent; an empty value removes the line.
    void SetValue(const std::string& name, const std::string& value);

    // Every line followed by a carriage return and a line feed.
    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    void BeginUpdate();
    void EndUpdate();

    // The text from the stream's position to its end replaces the lines.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    // File names are code-page texts. Raise ETarvelUserError when the file cannot be read or
    // written; a failed save leaves the file as it was.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

private:
    struct TLine {
        std::string Text;
        std::int64_t Object = 0;
    };
    void CheckIndex(int index) const;
    void Changing();
    void Changed();
    void ReplaceLines(std::vector<TLine> lines);

    std::vector<TLine> lines_;
    int updateCount_ = 0;
};

} // namespace fenrik
