/*
 * Expands a code template from the word before the caret, or collects the templates to choose
 * from. ExpandOrOfferTemplate selects the word, asks OfferTemplates about it and, on an exact
 * match, passes the code to InsertTemplateCode, which replaces that selection. Otherwise the
 * selection stays in place for the later choice from the list.
 */
#include "codeeditor/TemplateCommand.h"

#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

namespace fenrik {

namespace {

bool IsAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

// The column counts from 1: for "ab if" and column 6, end is 5, start stops at 3 behind the blank,
// and "if" is returned.
QString TemplateWordBeforeCaret(const QString& line, int caretChar) {
    const int end = caretChar - 1; // characters before the caret
    if (end < 0 || end > line.size())
        return {};
    int start = end;
    while (start > 0 && IsAsciiLetterOrDigit(line[start - 1]))
        --start;
    return line.mid(start, end - start);
}

// An exact match returns with both lists still empty, so callers must look at Exact first.
// Otherwise the lists are filled in step, and an entry of one belongs to the same position in the
// other.
TTemplateOffer OfferTemplates(const TCodeInsightAdaptor& store, int language, const QString& word) {
    TTemplateOffer offer;
    const TCodeInsightList& list = store.ListOf(language);
    offer.Exact = store.Find(language, FromQString(word));
    if (offer.Exact)
        return offer;
    const std::string prefix = Lower(FromQString(word));
    auto add = [&offer](const TCodeInsight& t) {
        offer.ItemList << FormatText(text::kTemplateItem, {ToQString(t.Name), ToQString(t.Description)});
        offer.InsertList << ToQString(t.Name);
    };
    for (const TCodeInsight& t : list)
        if (Lower(t.Name).starts_with(prefix))
            add(t);
    // The whole list is offered only when no name has the prefix; an empty word is a prefix of
    // every name and has already added them all above.
    if (offer.ItemList.isEmpty())
        for (const TCodeInsight& t : list)
            add(t);
    return offer;
}

QString TemplateNameOfItem(const QString& item) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.left(eq);
}

void InsertTemplateCode(TCodeBuffer& buffer, const QString& code) {
    QString text = code;
    // With a break held as one character, the caret position below can be counted the same way for
    // either kind of break in the code.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        text.remove(bar, 1);
    // The start must be read before ReplaceSelection, since the caret is computed from where the
    // old selection began.
    const TBufferCoord start = buffer.BlockBegin();
    const QString before = bar >= 0 ? text.left(bar) : text;
    const QString lineBreak = buffer.LineBreak();
    buffer.ReplaceSelection(
        lineBreak == QLatin1String("\n") ? text : QString(text).replace(QLatin1Char('\n'), lineBreak));
    const qsizetype breaks = before.count(QLatin1Char('\n'));
    if (breaks == 0)
        buffer.SetCaretXY({start.Char + int(before.size()), start.Line});
    else
        buffer.SetCaretXY(
            {int(before.size() - before.lastIndexOf(QLatin1Char('\n'))), start.Line + int(breaks)});
}

bool ExpandOrOfferTemplate(TCodeBuffer& buffer, const TCodeInsightAdaptor& store, int language,
                           TTemplateOffer& offer) {
    const TBufferCoord caret = buffer.CaretXY();
    const QString word = TemplateWordBeforeCaret(buffer.Line(caret.Line - 1), caret.Char);
    // An empty word makes this an empty selection at the caret, so the code is then inserted
    // without replacing anything.
    buffer.SetSelection({caret.Char - int(word.size()), caret.Line}, caret);
    offer = OfferTemplates(store, language, word);
    if (!offer.Exact)
        return false;
    InsertTemplateCode(buffer, ToQString(offer.Exact->Code));
    return true;
}

} // namespace fenrik
