/*
 * Runs the highlighters' lexers inside real Scintilla editors and checks which lines are restyled
 * after an edit and which style each byte ends up with. The fixture shows an editor whose lexer
 * logs the lines it styles; a test clears that log, types, forces a paint and then reads the log
 * or the styles. The paint matters because styling is done on demand. For longer edit sequences, a
 * second editor loaded with the final text serves as the reference. The last tests change a shared
 * colour scheme and look for the change in the lexers of the editors that use it.
 */
#include "codeeditor/ui/CodeEditor.h"
#include "codeeditor/ui/Highlighters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace fenrik;
using K = TCacheTokenKind;

namespace {

// An editor on screen with the ObjectScript highlighter and a text of many short lines.
struct EditorFixture {
    // Declared before the editor so that it is destroyed after it, since the editor's lexer takes
    // its colours from this object.
    TCacheHighlighter highlighter;
    TSynEdit editor;
    TCacheLexer* lexer = nullptr;

    explicit EditorFixture(const QString& text) {
        editor.SetHighLighter(&highlighter);
        // The cast is not checked at run time: it holds because the fixture always sets a
        // TCacheHighlighter. The log is switched on before the text is set, so the first paint
        // fills it and tests have to clear it before they measure.
        lexer = static_cast<TCacheLexer*>(editor.lexer());
        lexer->SetLogStyledLines(true);
        editor.resize(500, 400);
        editor.setText(text);
        editor.show();
        // A fatal assertion returns from its function, which a constructor does not allow, so this
        // one only records the failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        Paint();
    }
    // repaint draws at once instead of queuing a request, which makes Scintilla style the lines in
    // view before the next check. The event loop then handles whatever the edit left pending.
    void Paint() {
        editor.viewport()->repaint();
        QApplication::processEvents();
    }
    int StyleAt(int line, int index) {
        const long pos = editor.positionFromLineIndex(line, index);
        return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    }
    // Every style byte of the document, after styling all of it.
    std::vector<int> AllStyles() {
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        std::vector<int> styles;
        const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        for (long i = 0; i < length; ++i)
            styles.push_back(
                int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i))));
        return styles;
    }
    int VisibleLines() { return int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)); }
};

// Every tenth line starts with a label and ends in a comment; the others begin with a blank and a
// command. Index 1 of such a line is therefore its keyword, which the style checks use.
QString ManyLines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += (i % 10 == 0) ? QStringLiteral("Label%1 ; entry\n").arg(i)
                              : QStringLiteral(" s x=%1 w x\n").arg(i);
    return text;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

} // namespace

TEST(CacheLexer, TypingRestylesFromTheEditedLineUntilTheStateMatches) {
    EditorFixture f(ManyLines(300));
    // The first test edits and checks lines up to 9. They must all be in view, because lines that
    // are not painted need not be styled.
    ASSERT_GT(f.VisibleLines(), 12);
    EXPECT_EQ(f.StyleAt(3, 1), int(K::tkKey));

    // A keystroke that leaves the line's end state alone restyles that line only.
    f.lexer->ClearStyledLines();
    f.editor.setCursorPosition(5, 6);
    QTest::keyClicks(&f.editor, QStringLiteral("9"));
    f.Paint();
    EXPECT_EQ(f.lexer->StyledLines(), std::vector<int>{5});

    // Opening a block comment restyles down to the line that closes it.
    f.editor.setCursorPosition(8, 0);
    QTest::keyClicks(&f.editor, QStringLiteral("*/"));
    f.Paint();
    f.lexer->ClearStyledLines();
    f.editor.setCursorPosition(4, 0);
    QTest::keyClicks(&f.editor, QStringLiteral("/*"));
    f.Paint();
    EXPECT_EQ(f.lexer->StyledLines(), Range(4, 8));
    EXPECT_EQ(f.StyleAt(6, 1), int(K::tkComment));
    EXPECT_EQ(f.StyleAt(9, 1), int(K::tkKey));

    // Removing it again restores the lines in between.
    f.lexer->ClearStyledLines();
    f.editor.setCursorPosition(4, 2);
    QTest::keyClick(&f.editor, Qt::Key_Backspace);
    QTest::keyClick(&f.editor, Qt::Key_Backspace);
    f.Paint();
    EXPECT_EQ(f.lexer->StyledLines(), Range(4, 8));
    EXPECT_EQ(f.StyleAt(6, 1), int(K::tkKey));
}

// Restyling after an edit may stop as soon as a line's end state agrees with the old one. Stopping
// too early would leave old styles behind, so the edits split, join and insert lines, and the
// result is compared with a full scan of the same text.
TEST(CacheLexer, EditsLeaveTheSameStylesAsAScanFromScratch) {
    const QString text = QStringLiteral(" &sql(select (a\n  from t)\n") + ManyLines(60);
    EditorFixture f(text);

    f.editor.setCursorPosition(12, 3);
    QTest::keyClick(&f.editor, Qt::Key_Return); // splits a line: its tail starts a new line
    f.Paint();
    f.editor.setCursorPosition(1, 4);
    QTest::keyClicks(&f.editor, QStringLiteral("((")); // the SQL block now runs on
    f.Paint();
    f.editor.setCursorPosition(20, 0);
    QTest::keyClicks(&f.editor, QStringLiteral("))")); // and ends here
    f.Paint();
    f.editor.setSelection(30, 0, 34, 3); // joins lines
    f.editor.removeSelectedText();
    f.Paint();
    f.editor.setCursorPosition(40, 0);
    f.editor.insert(QStringLiteral("/* one\ntwo\nthree */ q\n"));
    f.Paint();
    f.editor.setCursorPosition(2, 1);
    // Two-byte letters make the byte positions of all later lines differ from their character
    // counts.
    f.editor.insert(QString::fromUtf8("w \"Привет\" w x\n"));
    f.Paint();
    // Two edits before the next paint: the second must not be skipped when the first settles.
    f.AllStyles();
    f.editor.setCursorPosition(5, 1);
    f.editor.insert(QStringLiteral("x"));
    f.editor.setCursorPosition(9, 1);
    f.editor.insert(QStringLiteral("q "));
    f.Paint();

    // Both editors are styled to the end, lines out of view included. The lengths must agree
    // before the loop, which uses one index for both lists.
    EditorFixture fresh(f.editor.text());
    const auto got = f.AllStyles();
    const auto want = fresh.AllStyles();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            int line = 0, index = 0;
            // The index counts bytes, so the editor converts it into a line and column for the
            // message. FAIL leaves the test, so only the first difference is reported.
            f.editor.lineIndexFromPosition(int(i), &line, &index);
            FAIL() << "first different style at line " << line << " column " << index << ": " << got[i]
                   << " instead of " << want[i] << " in '" << f.editor.text(line).toStdString() << "'";
        }
    }
}

TEST(CacheLexer, StylesFollowBytesOfMultiByteCharacters) {
    const QString line = QString::fromUtf8(" w \"Привет\",Ж w x");
    EditorFixture f(line + QLatin1Char('\n'));
    // Cyrillic letters take two bytes each; the tokens after them must still line up.
    const QByteArray bytes = line.toUtf8();
    // Takes a byte position as it is, unlike the fixture's StyleAt, which converts from line and
    // character index.
    auto styleAtByte = [&](qsizetype i) {
        return int(f.editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    };
    // The string runs from byte 3 to 16: two quotes and six letters of two bytes each. The comma
    // is byte 17, the single letter takes 18 and 19, and after a blank the command w is byte 21,
    // which is comma + 4.
    const qsizetype comma = bytes.indexOf(',');
    for (qsizetype i = 3; i < comma; ++i)
        EXPECT_EQ(styleAtByte(i), int(K::tkString)) << i;
    EXPECT_EQ(styleAtByte(comma), int(K::tkSymbol));
    EXPECT_EQ(styleAtByte(comma + 1), int(K::tkUnknown));
    EXPECT_EQ(styleAtByte(comma + 2), int(K::tkUnknown));
    EXPECT_EQ(styleAtByte(comma + 4), int(K::tkKey));
    EXPECT_EQ(styleAtByte(bytes.size() - 1), int(K::tkIdentifier));
}

TEST(CacheLexer, SharedSchemeRecoloursEveryEditor) {
    TCacheHighlighter highlighter;
    TSynEdit a, b;
    a.SetHighLighter(&highlighter);
    b.SetHighLighter(&highlighter);
    // Each editor has a lexer of its own, so a colour set on the shared highlighter has to be
    // passed on to both.
    ASSERT_NE(a.lexer(), b.lexer());
    highlighter.Attributes().KeyAttri->SetForeground(RGBColor(10, 20, 30));
    highlighter.Attributes().CommentAttri->SetStyle(fsBold);
    for (TSynEdit* e : {&a, &b}) {
        EXPECT_EQ(e->lexer()->color(int(K::tkKey)), QColor(10, 20, 30));
        EXPECT_TRUE(e->lexer()->font(int(K::tkComment)).bold());
        // Setting the style replaces the whole set, so italic must be off whatever the scheme had
        // before.
        EXPECT_FALSE(e->lexer()->font(int(K::tkComment)).italic());
    }
    // The editor's own style table follows too.
    EXPECT_EQ(a.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(K::tkKey)),
              10 | (20 << 8) | (30 << 16));
}

TEST(Highlighters, ColourKeysAndStockSchemes) {
    TCacheHighlighter cache;
    TSqlHighlighter sql;
    TBasicHighlighter basic;
    THtmlHighlighter html;
    EXPECT_EQ(cache.ColorKey(), "\\Software\\Tarvel Developer\\Color");
    EXPECT_EQ(sql.ColorKey(), "\\Software\\Tarvel Developer\\Color\\SQL");
    EXPECT_EQ(basic.ColorKey(), "\\Software\\Tarvel Developer\\Color\\VB");
    EXPECT_EQ(html.ColorKey(), "\\Software\\Tarvel Developer\\Color\\CSP");
    EXPECT_GT(sql.Scheme().Count(), 5u);
    EXPECT_GT(html.Scheme().Count(), 20u);

    // A stock lexer follows its shared scheme, found by the style's name.
    TSynEdit editor;
    editor.SetHighLighter(&sql);
    QsciLexer* lexer = editor.lexer();
    // The scheme entry is looked up under the lexer's own description of the style, so the two
    // names have to agree.
    const QString name = lexer->description(1);
    sql.Scheme().Find(name.toStdString())->SetForeground(RGBColor(1, 2, 3));
    EXPECT_EQ(lexer->color(1), QColor(1, 2, 3));
    EXPECT_EQ(editor.HighLighter(), &sql);

    editor.SetHighLighter(&basic);
    editor.setText(QStringLiteral("If x Then ' c"));
    // This editor is never shown, so no paint styles its text and styling has to be asked for.
    // Byte 11 is the blank after the apostrophe, already inside the comment.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), long(TBasicTokenKind::btKey));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 11UL),
              long(TBasicTokenKind::btComment));
}
