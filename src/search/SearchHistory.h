#pragma once
// The history of a search box: newest first, no two entries equal without regard to case, at most
// kSearchHistorySize entries.

#include <QString>
#include <QStringList>

namespace fenrik {

inline constexpr int kSearchHistorySize = 10;

class TSearchHistory {
public:
    explicit TSearchHistory(int limit = kSearchHistorySize) : limit_(limit) {}

    // Puts the text first in the letter case given, dropping an entry equal to it without case and,
    // past the limit, the oldest. An empty text is not kept.
    void MoveToTop(const QString& text);
    const QStringList& Items() const { return items_; }
    int Limit() const { return limit_; }

private:
    int limit_;
    QStringList items_;
};

} // namespace fenrik
