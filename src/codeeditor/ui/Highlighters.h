#pragma once
// The highlighters of the code editors. A highlighter holds the colour scheme that all its editors
// share and makes one lexer per editor (an editor's lexer keeps per-line state of that editor).

#include "codeeditor/BasicHighlighter.h"
#include "codeeditor/CacheHighlighter.h"
#include "codeeditor/ColorScheme.h"

#include <QColor>
#include <QFont>
#include <Qsci/qscilexercustom.h>
#include <memory>
#include <string>
#include <vector>

class QsciLexer;

namespace fenrik {

class THive;

// Colours in the stored encoding as the editor shows them; none gives the fallback.
QColor ToQColor(TColor color, const QColor& fallback);
TColor FromQColor(const QColor& color);

// The editor's font for every style of the lexer, each style keeping its bold, italic, underline
// and strike-out; a later change of the colours keeps the font.
void SetLexerFont(QsciLexer& lexer, const QFont& font);

class THighlighter {
public:
    virtual ~THighlighter();
    // A new lexer for one editor, coloured by this highlighter's scheme and following its changes.
    virtual QsciLexer* CreateLexer(QObject* parent) const = 0;

    TColorScheme& Scheme() const { return *scheme_; }
    // "\Software\Tarvel Developer" and the highlighter's suffix.
    std::string ColorKey() const;
    void LoadColors(const THive& hive) { scheme_->LoadFromHive(hive, ColorKey()); }
    void SaveColors(THive& hive) const { scheme_->SaveToHive(hive, ColorKey()); }

protected:
    THighlighter(std::shared_ptr<TColorScheme> scheme, std::string keySuffix);
    std::shared_ptr<TColorScheme> scheme_;

private:
    std::string keySuffix_;
};

// ObjectScript ("\Color").
class TCacheHighlighter : public THighlighter {
public:
    TCacheHighlighter();
    TCacheColorScheme& Attributes() const { return static_cast<TCacheColorScheme&>(*scheme_); }
    QsciLexer* CreateLexer(QObject* parent) const override;
};

// Basic routines ("\Color\VB").
class TBasicHighlighter : public THighlighter {
public:
    TBasicHighlighter();
    QsciLexer* CreateLexer(QObject* parent) const override;
};

// Query texts and SQL triggers ("\Color\SQL") and CSP files ("\Color\CSP"), on the editor's own lexers.
class TSqlHighlighter : public THighlighter {
public:
    TSqlHighlighter();
    QsciLexer* CreateLexer(QObject* parent) const override;
};

class THtmlHighlighter : public THighlighter {
public:
    THtmlHighlighter();
    QsciLexer* CreateLexer(QObject* parent) const override;
};

// Styles ObjectScript for one editor. Every line keeps the full scanner state at its end, so after
// an edit only the lines from the edited one on are scanned, until a line ends in the state it had
// before; the lines after it keep their styles.
class TCacheLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit TCacheLexer(std::shared_ptr<TCacheColorScheme> scheme, QObject* parent = nullptr);
    ~TCacheLexer() override;

    const char* language() const override;
    QString description(int style) const override;
    const char* wordCharacters() const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla* editor) override;

    // Records the numbers of the lines scanned, for measurements and tests.
    void SetLogStyledLines(bool on) { logLines_ = on; }
    const std::vector<int>& StyledLines() const { return styledLog_; }
    void ClearStyledLines() { styledLog_.clear(); }

private:
    void OnModified(int position, int type, const char* text, int length, int linesAdded, int line, int, int,
                    int, int);
    void ApplyScheme();
    void ResetLines();

    std::shared_ptr<TCacheColorScheme> scheme_;
    int subscription_ = 0;
    TSynCacheSyn scanner_;
    std::vector<int> endStates_; // per line: the packed state at its end, or unknown
    int styledLines_ = 0;        // lines [0, styledLines_) carry styles from an earlier scan
    int dirtyTo_ = -1;           // last line changed since the last scan, or -1
    bool logLines_ = false;
    std::vector<int> styledLog_;
    std::vector<int> charBytes_;
    std::string styles_;
};

// Styles Basic for one editor; lines do not depend on each other.
class TBasicLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit TBasicLexer(std::shared_ptr<TBasicColorScheme> scheme, QObject* parent = nullptr);
    ~TBasicLexer() override;
    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

private:
    void ApplyScheme();
    std::shared_ptr<TBasicColorScheme> scheme_;
    int subscription_ = 0;
    std::string styles_;
};

} // namespace fenrik
