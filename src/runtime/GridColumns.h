#pragma once
// The typed columns of a button grid: caption, alignment, type, width and visibility. A change of
// a column updates the grid that owns the collection.

#include "codeeditor/ColorScheme.h"

#include <memory>
#include <string>
#include <vector>

namespace fenrik {

enum TColumnType : int { ctString, ctInteger, ctDouble, ctDate, ctCurrency };
enum TColumnState : int { csRead, csWrite };
enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };

class TGridColumns;

// What the collection tells its grid.
class TGridColumnsHost {
public:
    virtual ~TGridColumnsHost() = default;
    // The columns changed: index is the one changed column, or -1 for the whole collection.
    virtual void ColumnsUpdated(int index) = 0;
};

class TGridColumn {
public:
    static constexpr int kDefaultWidth = 50;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TColumnType ColumnType() const { return columnType_; }
    void SetColumnType(TColumnType value);
    int Width() const { return width_; }
    void SetWidth(int value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // Stored with the design; the grid does not use it.
    TColumnState State() const { return state_; }
    void SetState(TColumnState value);

    // The width a hidden column had, for when it is shown again.
    int SavedWidth = kDefaultWidth;
    TColor ColumnColor = clNone;
    TColor ColumnFontColor = clNone;

    TGridColumns* Collection() const { return collection_; }
    int Index() const;
    // Moves the column within its collection.
    void SetIndex(int value);
    // Caption, or the class name when it is empty.
    std::string DisplayName() const;
    // Takes the type, caption, alignment, state, width and visibility.
    void Assign(const TGridColumn& source);

private:
    friend class TGridColumns;
    void Changed();

    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    TColumnType columnType_ = ctString;
    int width_ = kDefaultWidth;
    bool visible_ = true;
    TColumnState state_ = csRead;
    TGridColumns* collection_ = nullptr;
};

class TGridColumns {
public:
    explicit TGridColumns(TGridColumnsHost* host = nullptr) : host_(host) {}
    TGridColumns(const TGridColumns&) = delete;
    TGridColumns& operator=(const TGridColumns&) = delete;

    TGridColumnsHost* Host() const { return host_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // None for an index outside the collection.
    TGridColumn* Items(int i) const;
    // Appends a column and updates the grid for it.
    TGridColumn* Add();
    void Delete(int i);
    void Clear();
    // Columns as many as the source has, each assigned from the source's.
    void Assign(const TGridColumns& source);
    int IndexOf(const TGridColumn* item) const;
    void Move(int from, int to);

    // Changes of columns do not reach the grid until the last EndUpdate, which sends one update.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

private:
    friend class TGridColumn;
    void Update(int index);

    TGridColumnsHost* host_;
    std::vector<std::unique_ptr<TGridColumn>> items_;
    int updateCount_ = 0;
};

} // namespace fenrik
