/*
 * Matches code-page text against a pattern through Qt's Unicode regular expressions. Both public
 * functions go through RunRegExpr, which converts text and pattern, turns the modifier bits into
 * options and raises an error for a bad pattern. One reports only whether a match exists; the
 * other fills a list from the first match.
 */
#include "platform/RegExpr.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <QRegularExpression>

namespace fenrik {

std::optional<TRegExpResult> TRegExpResultList::GetItem(int i) const {
    if (i < 0 || i >= Count())
        return std::nullopt;
    return items_[i];
}

namespace {
QRegularExpression::PatternOptions SetRegExprModifiers(unsigned flags) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (flags & remI)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (flags & remS)
        options |= QRegularExpression::DotMatchesEverythingOption;
    // Qt is greedy by default, so a missing remG swaps it: "a+" on "aaa" takes one "a", and "a+?"
    // takes all three.
    if (!(flags & remG))
        options |= QRegularExpression::InvertedGreedinessOption;
    if (flags & remM)
        options |= QRegularExpression::MultilineOption;
    if (flags & remX)
        options |= QRegularExpression::ExtendedPatternSyntaxOption;
    return options;
}

QRegularExpressionMatch RunRegExpr(std::string_view text, std::string_view expression, unsigned flags) {
    const QRegularExpression re(ToQString(expression), SetRegExprModifiers(flags));
    if (!re.isValid())
        throw ETarvelUserError(FromQString(re.errorString()) + " (pos " +
                               std::to_string(re.patternErrorOffset()) + ")");
    return re.match(ToQString(text));
}

// Item 0 is the whole match. Skipped groups leave no gap, so an index need not be the group
// number: "(a)|(b)" on "b" gives two items, the second from group 2.
void CollectRegExprMatches(const QRegularExpressionMatch& match, TRegExpResultList& list) {
    for (int i = 0; i <= match.lastCapturedIndex(); ++i) {
        if (match.capturedStart(i) < 0)
            continue; // a sub-expression that took no part in the match
        list.Add({static_cast<int>(match.capturedStart(i)) + 1, static_cast<int>(match.capturedLength(i)),
                  FromQString(match.captured(i))});
    }
}
} // namespace

bool RegExprMatches(std::string_view text, std::string_view expression, unsigned flags) {
    return RunRegExpr(text, expression, flags).hasMatch();
}

bool RegExprMatchList(std::string_view text, std::string_view expression, TRegExpResultList* list,
                      unsigned flags) {
    if (!list)
        return false;
    // Cleared before the pattern is compiled, so the list is empty after an error as well as after
    // no match.
    list->Clear();
    const QRegularExpressionMatch match = RunRegExpr(text, expression, flags);
    if (!match.hasMatch())
        return false;
    CollectRegExprMatches(match, *list);
    return true;
}

} // namespace fenrik
