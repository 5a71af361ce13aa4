#pragma once
// The completion rules of the type-ahead combo box, apart from the widget: which item the typed
// text completes to, what the text and selection become, which items the completion list shows,
// and which item a box that must always complete falls back to when it is left.

#include <QString>
#include <QStringList>
#include <optional>

namespace fenrik {

struct TLookUpMatch {
    int Index = -1;    // the matched item
    QString Text;      // the box's text afterwards
    int SelStart = 0;  // the caret sits after the typed characters
    int SelLength = 0; // the completed rest is selected
};

// Searches the items below the delimiter item (all items when there is none), skipping
// delimiters, for the first item equal to the typed text or beginning with it, both without case.
// The typed characters stay as typed; a longer item adds the rest of its text. When nothing
// matches the text as typed, its qualified form (a short name with its package, given by the box)
// is searched the same way, and a match shows the item as written, the part beyond the qualified
// text selected.
std::optional<TLookUpMatch> CompleteTyped(const QStringList& items, const QString& delimiter,
                                          const QString& typed, const QString& qualified = {});

// The completion list: the items from the matched one on while they begin with the typed text.
QStringList CompletionListItems(const QStringList& items, int matchedIndex, const QString& typed);

// The index of the item equal to the text without case; -1 when there is none.
int IndexOfItem(const QStringList& items, const QString& text);

// Leaving a box that must complete: the item index it takes (the last matched, at least the first
// item) when its text is no item or differs from the equal item in case; nothing when it keeps
// its text. A text that is no item but whose qualified form is one takes that item. The
// delimiter is never taken, nor kept as the text: on it the nearest item below counts (above when
// there is none below).
std::optional<int> IndexOnExit(const QStringList& items, const QString& text, int lastIndex,
                               const QString& delimiter, const QString& qualified = {});

// Modifier bits of a shortcut value.
enum TShortCutShift : unsigned { ssShift = 1u << 0, ssAlt = 1u << 1, ssCtrl = 1u << 2 };
// The shortcut value of a virtual key code with its modifiers: 0 for a code above 255, else the
// code plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
int MakeShortCut(int key, unsigned shift);
inline constexpr int kVkDown = 0x28;

} // namespace fenrik
