// Ctrl+J on an editor's text: the word before the caret, the offered list and the expansion.

#include "codeeditor/TemplateCommand.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// The bar in a template's text marks where the caret goes. The "if" text has a second bar, which
// must survive as plain text, and the CSP list is left empty on purpose for the offer test.
TCodeInsightAdaptor Store() {
    TCodeInsightAdaptor store("unused");
    auto& cos = store.ListOf(clObjectScript);
    store.AddTemplate(cos, "for", "loop", "for i=1:1:n {\r\n\t|\r\n}");
    store.AddTemplate(cos, "forx", "loop x", "for x=|");
    store.AddTemplate(cos, "if", "cond", "if | {} ; a|b");
    store.AddTemplate(store.ListOf(clBasic), "bfor", "basic", "For i = 1 To n");
    return store;
}

} // namespace

// An exact name, compared without case, gives the template itself and no list. Otherwise the names
// that start with the word are offered, and if there are none, all of the language: "zz" lists
// three.
TEST(TemplateCommand, OffersMatchingTemplatesOrAllOfTheLanguage) {
    const TCodeInsightAdaptor store = Store();
    struct Case {
        QString word;
        int language;
        QStringList insert;
        bool exact;
    };
    for (const Case& c : {
             Case{"fo", clObjectScript, {"for", "forx"}, false},
             Case{"zz", clObjectScript, {"for", "forx", "if"}, false},
             Case{"", clObjectScript, {"for", "forx", "if"}, false},
             Case{"FOR", clObjectScript, {}, true},
             Case{"fo", clBasic, {"bfor"}, false},
             Case{"fo", clCsp, {}, false},
         }) {
        const TTemplateOffer offer = OfferTemplates(store, c.language, c.word);
        EXPECT_EQ(offer.Exact != nullptr, c.exact) << c.word.toStdString();
        EXPECT_EQ(offer.InsertList, c.insert) << c.word.toStdString();
    }
    EXPECT_EQ(OfferTemplates(store, clObjectScript, "f").ItemList.first(), "for=loop");
    // The name ends at the first equals sign, so a description may contain more of them.
    EXPECT_EQ(TemplateNameOfItem("forx=loop = x"), "forx");
}

// The caret column counts from 1 and stands before its character: in "  for" column 6 is just
// after the r, and column 5 yields "fo".
TEST(TemplateCommand, WordBeforeCaretIsLettersAndDigitsOnTheLine) {
    struct Case {
        QString line;
        int caret;
        QString word;
    };
    for (const Case& c : {
             Case{"  for", 6, "for"},
             Case{"  for", 5, "fo"},
             Case{"  for ", 7, ""},
             Case{"  for", 9, ""}, // past the line's end
             Case{"s x=a1b", 8, "a1b"},
             Case{"s %fo", 6, "fo"},
         })
        EXPECT_EQ(TemplateWordBeforeCaret(c.line, c.caret), c.word) << c.line.toStdString() << c.caret;
}

TEST(TemplateCommand, ExpansionPutsTheCaretWhereTheFirstBarStood) {
    const TCodeInsightAdaptor store = Store();
    struct Case {
        QString line;
        int caret;
        QStringList after;
        TBufferCoord newCaret;
    };
    for (const Case& c : {
             Case{" FOR", 5, {" for i=1:1:n {", "\t", "}"}, {2, 2}},
             Case{"x if", 5, {"x if  {} ; a|b"}, {6, 1}},
             Case{"forx", 5, {"for x="}, {7, 1}},
         }) {
        TMemoryCodeBuffer buffer({c.line}, {c.caret, 1});
        TTemplateOffer offer;
        ASSERT_TRUE(ExpandOrOfferTemplate(buffer, store, clObjectScript, offer)) << c.line.toStdString();
        EXPECT_EQ(buffer.Text(), c.after);
        EXPECT_EQ(buffer.CaretXY(), c.newCaret) << c.line.toStdString();
        // Removing the word and inserting the text must form one undo step.
        EXPECT_EQ(buffer.UndoCount(), 1);
    }
    // "fo" opens the list with the word selected, so the chosen template replaces it.
    TMemoryCodeBuffer buffer({"s fo"}, {5, 1});
    TTemplateOffer offer;
    EXPECT_FALSE(ExpandOrOfferTemplate(buffer, store, clObjectScript, offer));
    EXPECT_EQ(buffer.SelText(), "fo");
    InsertTemplateCode(buffer, "forx=|;");
    EXPECT_EQ(buffer.Text(), QStringList{"s forx=;"});
    // "s " fills columns 1 and 2 and "forx=" columns 3 to 7, so the caret lands on 8, before the
    // semicolon.
    EXPECT_EQ(buffer.CaretXY(), (TBufferCoord{8, 1}));
}
