/*
 * Keeps the rows of a grid, turns their cells into display text and orders them by several columns
 * at once. Sort first updates the stack of sort keys, then reads the deciding cells of each row
 * into typed keys and sorts row numbers by those keys alone. CompareRows goes through the same key
 * functions, so both agree on the order. Grid columns count from 0 while list elements count from
 * 1, because cell 0 is the row's key; KeySpecs makes that shift. Reads of cells and colours
 * tolerate a row outside the store, whereas Row, Delete and InsertRow raise an error.
 */
#include "runtime/RowStore.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "runtime/DisplayText.h"
#include "runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <variant>

namespace fenrik {

namespace S = text;

// ---- TColorsArray, TIntegerStack ----

TColor TColorsArray::Get(int i) const {
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : clNone;
}

void TColorsArray::Set(int i, TColor color) {
    if (i < 0)
        return;
    // Storing at index 4 in an array of 2 makes it 5 long, with entries 2 and 3 left at clNone.
    if (i >= Count())
        items_.resize(static_cast<std::size_t>(i) + 1, clNone);
    items_[static_cast<std::size_t>(i)] = color;
}

int TIntegerStack::IndexOf(int value) const {
    const auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TIntegerStack::Push(int value) {
    // Removing the old entry first keeps a value in the stack at most once, so pushing 3 onto 1 3
    // 5 gives 3 1 5.
    const int at = IndexOf(value);
    if (at >= 0)
        Delete(at);
    items_.insert(items_.begin(), value);
}

void TIntegerStack::Delete(int i) {
    if (i >= 0 && i < Count())
        items_.erase(items_.begin() + i);
}

// The column is stored plus one because 0 has no sign to carry the direction: 1 is column 0
// ascending, -1 is column 0 descending and -3 is column 2 descending.
TSortKey TSortKey::FromStackValue(int value) {
    return value < 0 ? TSortKey{-value - 1, true} : TSortKey{value - 1, false};
}

// ---- cells as shown ----

std::string FormatCell(TColumnType columnType, const std::string& text) {
    if (columnType == ctString || text.empty())
        return text;
    switch (columnType) {
    case ctInteger:
        return IntegerDisplayText(UserTextToFloat(text).value_or(0));
    case ctDouble:
        return FloatDisplayText(UserTextToFloat(text).value_or(0));
    case ctDate:
        return DateTimeDisplayText(HorologToDateTime(text));
    case ctCurrency:
        return CurrencyDisplayText(UserTextToFloat(text).value_or(0));
    default:
        return text;
    }
}

int CellTextX(TAlignment alignment, int left, int right, int textWidth) {
    switch (alignment) {
    case taRightJustify:
        // With right at 51 and a text 20 wide the result is 30, so the text covers pixels 30 to 49
        // and pixel 50 stays free.
        return right - textWidth - 1;
    case taCenter: {
        // Halves round to even, as the class library's Round does.
        const auto half = [](int n) { return static_cast<int>(std::nearbyint(n / 2.0)); };
        // The cell and the text are halved separately. From 0 to 51 with a text 20 wide, 25.5
        // rounds to 26 and the text starts at 26 - 10 = 16; a cell 49 wide gives 24.5, which
        // rounds to 24, and a start of 14.
        return left + half(right - left) - half(textWidth);
    }
    default:
        return left + 1;
    }
}

TColor FirstColor(std::initializer_list<TColor> colors) {
    for (TColor c : colors)
        if (c != clNone)
            return c;
    return clNone;
}

// ---- comparing rows ----

namespace {

struct TKeySpec {
    int Element = 1;
    TColumnType Type = ctString;
    bool Descending = false;
};

// A cell read once for comparing by its column's type: an integer, a number, a date as day and
// seconds, or a text's collation key.
using TCellKey = std::variant<std::int64_t, double, std::pair<double, double>, QCollatorSortKey>;

std::vector<TKeySpec> KeySpecs(const TIntegerStack& sortKeys, const TGridColumns& columns) {
    std::vector<TKeySpec> specs;
    for (int i = 0; i < sortKeys.Count(); ++i) {
        const TSortKey key = TSortKey::FromStackValue(sortKeys.Items(i));
        // A sort key can outlive its column, since the stack is kept apart from the columns. Items
        // then gives null and the cells compare as text.
        const TGridColumn* column = columns.Items(key.Column);
        specs.push_back({key.Column + 1, column ? column->ColumnType() : ctString, key.Descending});
    }
    return specs;
}

TCellKey CellKey(TColumnType type, const std::string& text, const TTextCollation& collation) {
    switch (type) {
    case ctInteger:
        // Only the part before the point counts, so 12.7 and 12.1 are equal here. Without a point,
        // find gives npos and the whole text is taken; a text that does not convert counts as 0.
        return ServerTextToInteger(std::string_view(text).substr(0, text.find('.'))).value_or(0);
    case ctDouble:
    case ctCurrency:
        return UserTextToFloat(text).value_or(0);
    case ctDate: {
        // By day, then by the seconds of the day.
        const std::size_t comma = text.find(',');
        const std::string_view days = std::string_view(text).substr(0, comma);
        // The test for npos is needed because npos + 1 wraps to 0, and the days would then be read
        // again as the seconds.
        const std::string_view seconds =
            comma == std::string::npos ? std::string_view() : std::string_view(text).substr(comma + 1);
        return std::pair(ServerTextToFloat(days).value_or(0), ServerTextToFloat(seconds).value_or(0));
    }
    default:
        return collation.SortKey(text);
    }
}

// The keys of one row, one per sort key, appended to keys; the row's list is walked once.
void AppendRowKeys(const TCellRow& row, const std::vector<TKeySpec>& specs, const TTextCollation& collation,
                   std::vector<TCellKey>& keys) {
    int last = 0;
    for (const TKeySpec& spec : specs)
        last = std::max(last, spec.Element);
    // Indexed by element number, so slot 0 stays unused. A row with fewer elements leaves the
    // later slots empty, and every row still yields exactly one key per spec, which Sort relies on
    // to find a row's keys.
    std::vector<std::string> texts(static_cast<std::size_t>(last) + 1);
    int element = 0;
    row.List.ForEach([&](const TListElement& e) {
        // Elements after the highest one that a sort key names cannot affect the order, so the
        // walk ends there.
        if (++element > last)
            return false;
        if (std::any_of(specs.begin(), specs.end(), [&](const TKeySpec& s) { return s.Element == element; }))
            texts[static_cast<std::size_t>(element)] = e.Text();
        return true;
    });
    for (const TKeySpec& spec : specs)
        keys.push_back(CellKey(spec.Type, texts[static_cast<std::size_t>(spec.Element)], collation));
}

// Needs only the less-than operator, and for a date pair that operator looks at the seconds only
// when the days are equal.
template <typename T> int Sign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareKey(const TCellKey& a, const TCellKey& b) {
    // Keys of one spec hold the same alternative, as the column type picks it. The test keeps
    // std::get from throwing if two unlike keys are ever passed.
    if (a.index() != b.index())
        return 0;
    switch (a.index()) {
    case 0:
        return Sign(std::get<0>(a), std::get<0>(b));
    case 1:
        return Sign(std::get<1>(a), std::get<1>(b));
    case 2:
        return Sign(std::get<2>(a), std::get<2>(b));
    default:
        return std::get<3>(a).compare(std::get<3>(b));
    }
}

// The first key that differs decides, and later keys matter only on a tie. With no sort keys at
// all, any two rows are equal.
int CompareKeys(const TCellKey* a, const TCellKey* b, const std::vector<TKeySpec>& specs) {
    for (std::size_t k = 0; k < specs.size(); ++k) {
        const int c = CompareKey(a[k], b[k]);
        if (c != 0)
            return specs[k].Descending ? -c : c;
    }
    return 0;
}

} // namespace

int TCells::CompareRows(const TCellRow& a, const TCellRow& b, const TGridColumns& columns) const {
    const std::vector<TKeySpec> specs = KeySpecs(sortKeys_, columns);
    const TTextCollation collation;
    std::vector<TCellKey> keys;
    keys.reserve(specs.size() * 2);
    AppendRowKeys(a, specs, collation, keys);
    AppendRowKeys(b, specs, collation, keys);
    // The keys of a come first and those of b start after specs.size() entries.
    return CompareKeys(keys.data(), keys.data() + specs.size(), specs);
}

void TCells::Sort(int column, const TGridColumns& columns) {
    if (column < 0)
        return;
    const TSortKey ascending{column, false};
    int at = sortKeys_.IndexOf(ascending.StackValue());
    if (at < 0)
        at = sortKeys_.IndexOf(TSortKey{column, true}.StackValue());
    // A column already sorted on is turned by negating its entry. With the stack 1 3, sorting
    // column 2 finds 3, deletes it and pushes -3, giving -3 1. The delete is needed because Push
    // would only remove an equal value and would leave 3 behind.
    if (at >= 0) {
        const int value = -sortKeys_.Items(at);
        sortKeys_.Delete(at);
        sortKeys_.Push(value);
    } else {
        sortKeys_.Push(ascending.StackValue());
    }

    // Every cell that decides is read once; the sort then compares the keys only.
    const std::vector<TKeySpec> specs = KeySpecs(sortKeys_, columns);
    const std::size_t width = specs.size();
    const TTextCollation collation;
    std::vector<TCellKey> keys;
    keys.reserve(rows_.size() * width);
    for (const auto& row : rows_)
        AppendRowKeys(*row, specs, collation, keys);
    // Row numbers are sorted instead of rows. The keys of row n start at n * width, so that array
    // must stay in the old row order until the sort is done.
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CompareKeys(keys.data() + a * width, keys.data() + b * width, specs) < 0;
    });
    std::vector<std::unique_ptr<TCellRow>> sorted;
    sorted.reserve(rows_.size());
    // Each number occurs once in order, so each pointer is moved once. The row objects stay where
    // they are in memory, and references to them remain valid.
    for (std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
}

// ---- TCells ----

TCells::TCells(int n) {
    for (int i = 0; i < n; ++i)
        rows_.push_back(std::make_unique<TCellRow>());
}

TCellRow& TCells::Row(int i) const {
    if (i < 0 || i >= Count())
        throw ETarvelUserError(Format(S::kRowIndexError, {std::int64_t{i}}));
    return *rows_[static_cast<std::size_t>(i)];
}

void TCells::Delete(int i) {
    // Called only for its range check, which raises the error before erase could get a bad
    // position.
    Row(i);
    rows_.erase(rows_.begin() + i);
}

TCellRow& TCells::InsertRow(int i, std::string text) {
    if (i < 0 || i > Count())
        throw ETarvelUserError(Format(S::kRowIndexError, {std::int64_t{i}}));
    auto row = std::make_unique<TCellRow>(std::move(text));
    // The reference is taken before the pointer is moved into the list; it stays good because the
    // row itself does not move.
    TCellRow& inserted = *row;
    rows_.insert(rows_.begin() + i, std::move(row));
    return inserted;
}

std::string TCells::GetCell(int column, int row) const {
    if (row < 0 || row >= Count())
        return {};
    const TCellRow& r = *rows_[static_cast<std::size_t>(row)];
    return column == 0 ? r.RowKey : r.List.GetItem(column);
}

TColor TCells::CellBackground(int row, int column) const {
    return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)]->CellColors.Get(column) : clNone;
}

TColor TCells::CellFontColor(int row, int column) const {
    return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)]->CellFontColors.Get(column)
                                     : clNone;
}

TColor TCells::RowBackground(int row) const {
    return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)]->RowColor : clNone;
}

TColor TCells::RowFontColor(int row) const {
    return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)]->RowFontColor : clNone;
}

} // namespace fenrik
