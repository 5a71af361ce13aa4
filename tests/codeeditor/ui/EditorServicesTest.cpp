// The editor services in attached editors, driven by keys as a user does: templates on Ctrl+J,
// the keyboard macro, the comment toggle, Enter in a comment, bookmarks across editors and the
// shared parts following the focus.

#include "codeeditor/ui/EditorServices.h"
#include "codeeditor/CodeInsight.h"
#include "codeeditor/EditorServicesHost.h"
#include "codeeditor/ui/CodeAssistFeature.h"
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"
#include "frame/ui/LookUpComboBox.h"
#include "platform/CodePage.h"

#include "support/FeatureHostStub.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <map>

using namespace fenrik;

namespace {

// The host, and the one feature whose editors' bookmarks have owners.
struct ServicesHost : fenrik::test::FeatureHostStub, TEditorServicesHost, TBookmarkOwners {
    void SetStatusPanelText(TStatusField panel, const std::string& text) override { panels[panel] = text; }
    void CheckEditorDocument(TSynEdit*) override { ++checks; }
    // An editor without an entry gets an empty owner, so a test decides which editors can own
    // bookmarks by filling the map.
    TBookmarkOwner OwnerOf(TSynEdit* editor) override {
        auto it = owners.find(editor);
        return it == owners.end() ? TBookmarkOwner{} : it->second;
    }
    // Notes the name before searching, so a request for an owner that is gone is recorded too.
    // Null is the answer once the owner's entry has been erased.
    TSynEdit* ShowOwner(const TBookmarkOwner& owner) override {
        shown.push_back(owner.Name);
        for (auto& [editor, o] : owners)
            if (o == owner)
                return editor;
        return nullptr;
    }
    const TCodeInsightAdaptor& CodeTemplates() const override { return templates; }

    // Holds only the last text set in each panel, so a test reads the state left behind and not
    // the messages before it.
    std::map<TStatusField, std::string> panels;
    std::map<TSynEdit*, TBookmarkOwner> owners;
    std::vector<std::string> shown;
    int checks = 0;
    TCodeInsightAdaptor templates{"unused"};
};

// The order of the members matters. The services are built after the host, the label list and the
// action they are given. On the way out the window goes first and deletes the editors laid out in
// it, while the highlighters and the services still exist.
struct ServicesWindow {
    ServicesHost host;
    TLookUpComboBox* labels = new TLookUpComboBox;
    QAction brace;
    TEditorServices services{host,
                             [](const std::function<void()>& work) {
                                 // Runs the work at once on the caller's stack, so its effects are
                                 // there as soon as the key press returns.
                                 work();
                                 return true;
                             },
                             TEditorServicesPlaces{labels, &brace}};
    TCacheHighlighter cache;
    TBasicHighlighter basic;
    QWidget window;
    TSynEdit* method = new TSynEdit;
    TSynEdit* routine = new TSynEdit;
    TSynEdit* basicRoutine = new TSynEdit;

    ServicesWindow() {
        services.AddBookmarkOwners(&host);
        auto* layout = new QVBoxLayout(&window);
        // Adding the widgets to the window's layout makes the window their parent. From here on it
        // owns them, which is why nothing deletes the plain pointers.
        for (QWidget* w : std::initializer_list<QWidget*>{labels, method, routine, basicRoutine})
            layout->addWidget(w);
        method->SetHighLighter(&cache);
        routine->SetHighLighter(&cache);
        basicRoutine->SetHighLighter(&basic);
        services.AttachCodeEditor(method, TCodeEditorKind::MethodCode);
        services.AttachCodeEditor(routine, TCodeEditorKind::Routine);
        services.AttachCodeEditor(basicRoutine, TCodeEditorKind::Routine);
        // Three templates go to one language and one to Basic, so the size of an offered list
        // tells which language it came from. The bar marks where the caret lands after the insert.
        auto& cos = host.templates.ListOf(clObjectScript);
        host.templates.AddTemplate(cos, "for", "loop", "for i=1:1:n {\r\n |\r\n}");
        host.templates.AddTemplate(cos, "forx", "loop x", "for x=|");
        host.templates.AddTemplate(cos, "if", "cond", "if | {}");
        host.templates.AddTemplate(host.templates.ListOf(clBasic), "bif", "basic", "If | Then");
        window.resize(600, 600);
        window.show();
        window.activateWindow();
        // Key presses and focus changes depend on the window being active, so the tests wait for
        // it here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~ServicesWindow() {
        // Detaching has to happen in this body: the members are destroyed after it, and the window
        // then takes the editors with it.
        for (TSynEdit* e : {method, routine, basicRoutine})
            services.DetachCodeEditor(e);
    }
    void Start(TSynEdit* editor, const QString& text) {
        editor->setFocus();
        editor->setText(text);
        const int last = editor->lines() - 1;
        editor->setCursorPosition(last, int(editor->text(last).size()));
        QApplication::processEvents();
    }
    bool ListShown() { return services.SynCodeInsight().Visible(); }
};

} // namespace

TEST(EditorServices, CtrlJExpandsTheNamedTemplateOrOffersTheMatchingOnes) {
    ServicesWindow w;
    // "fo" is no template's full name but begins two of them, so the list opens with just those
    // two.
    w.Start(w.method, " fo");
    QTest::keyClick(w.method, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    EXPECT_EQ(w.services.SynCodeInsight().InsertList, (QStringList{"for", "forx"}));
    QTest::keyClick(w.method, Qt::Key_Escape);

    // No template begins with "zz". The whole list of the language is offered then, all 3 entries,
    // rather than nothing.
    w.Start(w.method, " zz");
    QTest::keyClick(w.method, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    EXPECT_EQ(w.services.SynCodeInsight().InsertList.size(), 3);
    QTest::keyClick(w.method, Qt::Key_Escape);

    // A full name expands without a list, whatever its case, even though "forx" begins with the
    // same letters. The blank before the word stays, and the template's CR LF arrives as the LF
    // this editor's text uses.
    w.Start(w.method, " FOR");
    QTest::keyClick(w.method, Qt::Key_J, Qt::ControlModifier);
    EXPECT_FALSE(w.ListShown());
    EXPECT_EQ(w.method->text(), " for i=1:1:n {\n \n}");
    int line = 0, index = 0;
    w.method->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 1);

    // A Basic editor takes the Basic list only.
    w.Start(w.basicRoutine, "x");
    QTest::keyClick(w.basicRoutine, Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(w.ListShown());
    EXPECT_EQ(w.services.SynCodeInsight().InsertList, QStringList{"bif"});
    // Enter takes the only entry. The typed "x" is replaced and the bar vanishes, leaving the two
    // blanks that stood around it.
    QTest::keyClick(w.basicRoutine, Qt::Key_Return);
    EXPECT_EQ(w.basicRoutine->text(), "If  Then");
}

TEST(EditorServices, MacroRecordsTypingAndPlaysItBack) {
    ServicesWindow w;
    w.Start(w.routine, "");
    // The same key starts and ends a recording, and the status text tells which of the two it did.
    QTest::keyClick(w.routine, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.host.panels[TStatusField::Text], "Recording");
    QTest::keyClicks(w.routine, "ab");
    QTest::keyClick(w.routine, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.host.panels[TStatusField::Text], "Ready");
    // Playback types at the caret, which stands after the recorded "ab", so the text doubles.
    QTest::keyClick(w.routine, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.routine->text(), "abab");
    // A template's insert is not a key of the user's: the macro types only what was typed.
    QTest::keyClick(w.routine, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(w.routine, " if");
    QTest::keyClick(w.routine, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(w.routine, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // The editor is emptied before playback, so what appears comes from the macro alone. The
    // second recording has replaced the first: no "ab" shows up.
    w.Start(w.routine, "");
    QTest::keyClick(w.routine, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.routine->text(), " if");
}

TEST(EditorServices, CommentToggleAndEnterInAComment) {
    ServicesWindow w;
    w.Start(w.method, "  s a=1\n  s b=2\n");
    // The selection starts inside the first line's code and ends in front of the second line's.
    // Both lines are still commented as a whole, with the semicolon put after the indent; the
    // empty last line is left alone.
    w.method->setSelection(0, 3, 1, 2);
    QTest::keyClick(w.method, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.method->text(), "  ;s a=1\n  ;s b=2\n");

    w.Start(w.method, "  ; abc");
    // Enter carries over the indent, the semicolon and the blank after it, so the comment goes on
    // in the same column.
    QTest::keyClick(w.method, Qt::Key_Return);
    EXPECT_EQ(w.method->text(), "  ; abc\n  ; ");
    // A Basic editor gets a plain Enter.
    w.Start(w.basicRoutine, "  ' abc");
    QTest::keyClick(w.basicRoutine, Qt::Key_Return);
    EXPECT_EQ(w.basicRoutine->text(), "  ' abc\n");
}

TEST(EditorServices, BookmarksBelongToOneOwnerAcrossEditors) {
    ServicesWindow w;
    const auto click = TBookmarkOwner::Method("Demo.Form", "Button1Click");
    const auto routine = TBookmarkOwner::Sheet("R.MAC", "MAC");
    w.host.owners[w.method] = click;
    w.host.owners[w.routine] = routine;
    w.Start(w.method, "a\n   b\nc");
    w.method->setCursorPosition(1, 3);
    QTest::keyClick(w.method, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(w.services.Bookmarks().FindBookmark(5), nullptr);
    // The caret was set at index 3 counted from 0; the bookmark counts columns from 1 and so holds
    // 4.
    EXPECT_EQ(w.services.Bookmarks().FindBookmark(5)->Column, 4);

    // The shifted symbol of the digit key sets the bookmark too.
    w.Start(w.routine, "x\ny");
    // Where Shift+3 types "#", the key arrives as that symbol and not as the digit. It has to lead
    // to number 3 all the same.
    QTest::keyClick(w.routine, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(w.services.Bookmarks().FindBookmark(3), nullptr);
    EXPECT_EQ(w.services.Bookmarks().FindBookmark(3)->Owner, routine);

    // Ctrl+5 from the routine goes to the method's editor, caret at the bookmark.
    QTest::keyClick(w.routine, Qt::Key_5, Qt::ControlModifier);
    // The bookmark's owner is not the focused editor's, so the host is asked once to show it and
    // returns the editor in which the caret is then placed.
    EXPECT_EQ(w.host.shown, std::vector<std::string>{"Demo.Form"});
    int line = 0, index = 0;
    w.method->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 3);

    // An owner that is gone frees its number; toggling on the same line takes it off.
    w.host.owners.erase(w.routine);
    // The host finds no editor for the erased owner and returns null. The jump then drops bookmark
    // 3 instead of keeping a number that leads nowhere.
    QTest::keyClick(w.method, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(w.services.Bookmarks().FindBookmark(3), nullptr);
    // The caret is at index 0 while the bookmark was set at index 3: the line alone decides
    // whether the key removes the bookmark or sets it anew.
    w.method->setCursorPosition(1, 0);
    QTest::keyClick(w.method, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.services.Bookmarks().FindBookmark(5), nullptr);
    int column = 0, at = 0;
    // The mark inside the editor must go together with the entry in the shared list, or the two
    // would disagree.
    EXPECT_FALSE(w.method->GetBookmark(5, column, at));
}

TEST(EditorServices, SharedPartsFollowTheFocus) {
    ServicesWindow w;
    // Labels begin in the first column. The indented line gives none, and "Next(p)" is listed
    // without its parameters.
    w.routine->setText("Start ; x\n s a=1\nNext(p) q");
    w.Start(w.routine, w.routine->text());
    EXPECT_EQ(w.services.SynCodeInsight().Editor(), w.routine);
    EXPECT_EQ(w.services.SynMacroRecorder().Editor(), w.routine);
    EXPECT_EQ(w.labels->Items(), (QStringList{"Start", "Next"}));
    EXPECT_TRUE(w.brace.isEnabled());
    // Only growth is compared, since the number of checks one focus change causes is not part of
    // what is tested.
    const int checks = w.host.checks;
    w.basicRoutine->setText("Label1 x");
    w.Start(w.basicRoutine, w.basicRoutine->text());
    EXPECT_EQ(w.services.SynCodeInsight().Editor(), w.basicRoutine);
    EXPECT_EQ(w.services.SynMacroRecorder().Editor(), w.basicRoutine);
    // "Label1" stands in the first column too, yet a Basic routine fills no label list and turns
    // the brace action off.
    EXPECT_TRUE(w.labels->Items().isEmpty());
    EXPECT_FALSE(w.brace.isEnabled());
    EXPECT_GT(w.host.checks, checks);

    // Focus loss ends an incremental search; the text kept by Search Again stays otherwise.
    w.services.FindRec().Text = "kept";
    w.Start(w.method, "");
    w.Start(w.routine, "");
    EXPECT_EQ(w.services.FindRec().Text, "kept");
    w.services.miIncrementalSearchClick();
    // While the search is active the letters go into the search text, so the document stays empty.
    QTest::keyClicks(w.routine, "ab");
    EXPECT_EQ(w.services.FindRec().Text, "ab");
    EXPECT_EQ(w.routine->text(), "");
    // Moving the focus is enough to end the search, and the status panel must return to "Ready"
    // with it.
    w.method->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w.services.IncrementalSearch().Active());
    EXPECT_EQ(w.host.panels[TStatusField::Text], "Ready");
}
