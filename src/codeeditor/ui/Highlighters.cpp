/*
 * Colours code in QScintilla editors. A highlighter owns one shared colour scheme and creates
 * lexers that subscribe to it, so a colour change reaches the editors that use them. The SQL and
 * HTML highlighters link stock lexers to a scheme by style description, while the two custom
 * lexers scan the text and write token kinds straight out as style numbers. Both decode the raw
 * bytes line by line and map token positions back to byte offsets. The Cache lexer also remembers
 * the scanner state at the end of each line, so an edit rescans only as far as its effect reaches.
 */
#include "codeeditor/ui/Highlighters.h"

#include "codeeditor/Strings.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QPointer>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstring>

namespace fenrik {
namespace {

using Base = QsciScintillaBase;

// Marks a line whose end state is not known. A packed scanner state must never equal it, or
// styleText would look further up than needed for a place to start.
constexpr int kUnknownState = -1;
// Also the fill value for a run in TCacheLexer::styleText, so line ends and bytes that no token
// covers keep this style.
constexpr int kEolStyle = int(TCacheTokenKind::tkNull);

QFont BaseFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Sets all four flags from the bits, so a bold base font turns regular when fsBold is absent.
// StyleOfFont reads the same four flags back.
QFont FontFor(const QFont& base, int style) {
    QFont f = base;
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

int StyleOfFont(const QFont& f) {
    return (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
           (f.strikeOut() ? fsStrikeOut : 0);
}

QColor EditorText() {
    return QApplication::palette().color(QPalette::Text);
}
QColor EditorPaper() {
    return QApplication::palette().color(QPalette::Base);
}

// Sets one editor style from an attribute; no attribute, or no colour, shows the editor's colours.
// The font is the editor's (the lexer's default font) with the attribute's style.
void ApplyAttribute(QsciLexer& lexer, int style, const TSynHighlighterAttributes* a) {
    // Each colour falls back on its own: an attribute with a foreground but no background still
    // gets the editor's paper.
    lexer.setColor(a ? ToQColor(a->Foreground(), EditorText()) : EditorText(), style);
    lexer.setPaper(a ? ToQColor(a->Background(), EditorPaper()) : EditorPaper(), style);
    lexer.setFont(FontFor(lexer.defaultFont(), a ? a->Style() : 0), style);
}

void ApplyEditorDefaults(QsciLexer& lexer) {
    lexer.setDefaultColor(EditorText());
    lexer.setDefaultPaper(EditorPaper());
}

// The scheme of one of the editor's own lexers: one attribute per described style, with the
// lexer's own colours and fonts as defaults.
std::shared_ptr<TColorScheme> SchemeOfStockLexer(const QsciLexer& lexer) {
    // Styles that share a description share one attribute, and the first such style supplies its
    // defaults. LinkStockLexer looks attributes up by the same description, so both must use the
    // same kind of lexer.
    auto scheme = std::make_shared<TColorScheme>();
    for (int s = 0; s < 128; ++s) {
        const QString d = lexer.description(s);
        if (d.isEmpty() || scheme->Find(d.toStdString()))
            continue;
        auto* a = scheme->AddAttribute(d.toStdString(), StyleOfFont(lexer.defaultFont(s)));
        a->SetForeground(FromQColor(lexer.defaultColor(s)));
        // A paper equal to the lexer's general default is not recorded, so only styles with a
        // paper of their own set a background in the scheme.
        if (lexer.defaultPaper(s) != lexer.defaultPaper())
            a->SetBackground(FromQColor(lexer.defaultPaper(s)));
    }
    return scheme;
}

// Keeps a stock lexer's styles in step with a shared scheme for as long as the lexer lives.
void LinkStockLexer(QsciLexer* lexer, const std::shared_ptr<TColorScheme>& scheme) {
    // The scheme is held weakly because this function is stored in the scheme's own subscription.
    // A shared pointer here would make the scheme keep itself alive.
    auto apply = [lexer, weak = std::weak_ptr<TColorScheme>(scheme)] {
        auto s = weak.lock();
        if (!s)
            return;
        ApplyEditorDefaults(*lexer);
        for (int style = 0; style < 128; ++style) {
            const QString d = lexer->description(style);
            if (!d.isEmpty())
                ApplyAttribute(*lexer, style, s->Find(d.toStdString()));
        }
    };
    // The first run gives the lexer its colours at once; the subscription below covers later
    // changes.
    apply();
    QPointer<QsciLexer> guard(lexer);
    const int id = scheme->Subscribe([guard, apply] {
        if (guard)
            apply();
    });
    // The lexer may outlive the scheme, so the scheme is locked before unsubscribing. If it is
    // already gone, its subscriptions went with it.
    QObject::connect(lexer, &QObject::destroyed, [weak = std::weak_ptr<TColorScheme>(scheme), id] {
        if (auto s = weak.lock())
            s->Unsubscribe(id);
    });
}

// Bytes of one line as UTF-16 text. True when each byte is one character, so that offsets in the
// text are offsets in the bytes; otherwise offsets holds the byte offset of every UTF-16 unit and
// of the end.
bool DecodeLine(const char* bytes, int length, bool utf8, std::u16string& text, std::vector<int>& offsets) {
    // A line in another code page, or a UTF-8 line of plain ASCII, takes the short way: each byte
    // becomes the character of the same value. The offsets are then left as the previous call set
    // them, so callers must not read them after a true result.
    bool oneByteEach = true;
    if (utf8)
        for (int i = 0; i < length && oneByteEach; ++i)
            oneByteEach = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (oneByteEach) {
        text.resize(std::size_t(length));
        for (int i = 0; i < length; ++i)
            text[std::size_t(i)] = char16_t(static_cast<unsigned char>(bytes[i]));
        return true;
    }
    text.clear();
    offsets.clear();
    int i = 0;
    while (i < length) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || !utf8) {
            text.push_back(char16_t(b));
            offsets.push_back(i);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the first bits of the
        // character. For E2 82 AC, extra is 2 and cp goes from 0x02 to 0x82 to 0x20AC, which makes
        // one UTF-16 unit for three bytes.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
        int j = 1;
        for (; j <= extra && i + j < length; ++j) {
            const auto c = static_cast<unsigned char>(bytes[i + j]);
            if ((c & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // True for a stray continuation byte, and when the loop stopped before all continuation
        // bytes were read, either at a wrong byte or at the end of the line. Only one byte is
        // consumed, so decoding can pick up again at the very next one.
        if (extra == 0 || j <= extra) {
            // A malformed sequence: each byte stands for itself as an unknown character.
            text.push_back(u'\uFFFD');
            offsets.push_back(i);
            ++i;
            continue;
        }
        // Characters above 0xFFFF need two units, and both get the offset of the first byte.
        // U+1F600 leaves 0xF600 after the subtraction and becomes D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            text.push_back(char16_t(0xD800 + (cp >> 10)));
            offsets.push_back(i);
            text.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
            offsets.push_back(i);
        } else {
            text.push_back(char16_t(cp));
            offsets.push_back(i);
        }
        i += extra + 1;
    }
    // The extra entry lets a token that reaches the end of the line look up its end offset. For
    // the bytes 61 C3 A9 the offsets are 0, 1 and 3.
    offsets.push_back(length);
    return false;
}

// Where the line that starts at `from` ends (before its line end) and where the next one starts.
void FindLineEnd(const char* bytes, int from, int length, int& contentEnd, int& next) {
    // The nearest LF is found first and a CR is then sought only before it, so the earlier of the
    // two wins. In "ab\r\ncd" from 0, contentEnd is 2 and next is 4. Without a line end both equal
    // length, so a caller's loop moves on in each case.
    const char* start = bytes + from;
    const char* end = bytes + length;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', std::size_t(end - start)));
    const char* stop = lf ? lf : end;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', std::size_t(stop - start)));
    const char* eol = cr ? cr : stop;
    contentEnd = int(eol - bytes);
    if (eol == end)
        next = length;
    else if (*eol == '\r' && eol + 1 < end && eol[1] == '\n')
        next = contentEnd + 2;
    else
        next = contentEnd + 1;
}

} // namespace

QColor ToQColor(TColor color, const QColor& fallback) {
    if (color == clNone)
        return fallback;
    // A system colour holds an index in its low byte and is looked up in the palette at the time
    // of the call. A later palette change therefore shows only when the scheme is applied again.
    if ((color & 0xFF000000) == clSystemColor) {
        const QPalette pal = QApplication::palette();
        switch (color & 0xFF) {
        case 4:
            return pal.color(QPalette::Window);
        case 5:
            return pal.color(QPalette::Base);
        case 7:
            return pal.color(QPalette::WindowText);
        case 8:
            return pal.color(QPalette::Text);
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button);
        case 16:
            return pal.color(QPalette::Dark);
        case 17:
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return pal.color(QPalette::ButtonText);
        case 20:
            return pal.color(QPalette::Light);
        case 21:
            return pal.color(QPalette::Shadow);
        case 22:
            return pal.color(QPalette::Midlight);
        case 23:
            return pal.color(QPalette::ToolTipText);
        case 24:
            return pal.color(QPalette::ToolTipBase);
        default:
            return fallback;
        }
    }
    // Red is in the low byte, then green, then blue: 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Changes the font but keeps each style's bold, italic, underline and strikeout. The default font
// must change too, because ApplyAttribute builds from it and the next scheme change would
// otherwise bring the old font back.
void SetLexerFont(QsciLexer& lexer, const QFont& font) {
    lexer.setDefaultFont(font);
    for (int style = 0; style < 128; ++style) {
        if (lexer.description(style).isEmpty())
            continue;
        const QFont old = lexer.font(style);
        lexer.setFont(FontFor(font, StyleOfFont(old)), style);
    }
}

// Gives a plain RGB value and drops alpha. A system colour that went through ToQColor comes back
// as the fixed colour it had then, not as its index.
TColor FromQColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

THighlighter::THighlighter(std::shared_ptr<TColorScheme> scheme, std::string keySuffix)
    : scheme_(std::move(scheme)), keySuffix_(std::move(keySuffix)) {}

THighlighter::~THighlighter() = default;

std::string THighlighter::ColorKey() const {
    return std::string("\\") + text::kSettingsRootKey + keySuffix_;
}

TCacheHighlighter::TCacheHighlighter()
    : THighlighter(std::make_shared<TCacheColorScheme>(), text::kColorKeyCache) {}

// Each lexer made here shares the highlighter's scheme. The cast holds because the constructor
// puts a TCacheColorScheme into scheme_. The parent owns the lexer; without one, the caller does.
QsciLexer* TCacheHighlighter::CreateLexer(QObject* parent) const {
    return new TCacheLexer(std::static_pointer_cast<TCacheColorScheme>(scheme_), parent);
}

TBasicHighlighter::TBasicHighlighter()
    : THighlighter(std::make_shared<TBasicColorScheme>(), text::kColorKeyBasic) {}

QsciLexer* TBasicHighlighter::CreateLexer(QObject* parent) const {
    return new TBasicLexer(std::static_pointer_cast<TBasicColorScheme>(scheme_), parent);
}

// The temporary lexer is needed only while its descriptions, colours and font styles are copied
// into the scheme.
TSqlHighlighter::TSqlHighlighter() : THighlighter(SchemeOfStockLexer(QsciLexerSQL()), text::kColorKeySql) {}

QsciLexer* TSqlHighlighter::CreateLexer(QObject* parent) const {
    auto* lexer = new QsciLexerSQL(parent);
    // Must come before the link, which builds every style's font from the default font.
    lexer->setDefaultFont(BaseFont());
    LinkStockLexer(lexer, scheme_);
    return lexer;
}

THtmlHighlighter::THtmlHighlighter()
    : THighlighter(SchemeOfStockLexer(QsciLexerHTML()), text::kColorKeyCsp) {}

QsciLexer* THtmlHighlighter::CreateLexer(QObject* parent) const {
    auto* lexer = new QsciLexerHTML(parent);
    lexer->setDefaultFont(BaseFont());
    LinkStockLexer(lexer, scheme_);
    return lexer;
}

// ---- TCacheLexer

TCacheLexer::TCacheLexer(std::shared_ptr<TCacheColorScheme> scheme, QObject* parent)
    : QsciLexerCustom(parent), scheme_(std::move(scheme)), scanner_(scheme_) {
    // Set before ApplyScheme, which derives each style's font from it.
    setDefaultFont(BaseFont());
    ApplyScheme();
    subscription_ = scheme_->Subscribe([this] { ApplyScheme(); });
}

// The subscription holds a bare pointer to this lexer, so it has to end here. The shared scheme_
// keeps the scheme alive until then.
TCacheLexer::~TCacheLexer() {
    scheme_->Unsubscribe(subscription_);
}

const char* TCacheLexer::language() const {
    return text::kCacheLanguageName;
}

QString TCacheLexer::description(int style) const {
    // An empty description means the style is not in use; SetLexerFont skips such styles.
    if (style < 0 || style >= kCacheTokenKindCount)
        return {};
    if (style == kEolStyle)
        return UiText(text::kStyleDefault);
    if (style == int(TCacheTokenKind::tkUnknown))
        return UiText(text::kStyleUnknown);
    // The attribute is dereferenced, so the scheme must have one for each kind that is not handled
    // above.
    return UiText(scheme_->AttributeOf(TCacheTokenKind(style))->Name());
}

const char* TCacheLexer::wordCharacters() const {
    // With '%' and '^' as word characters, the editor treats a name such as ^abc as one word.
    return "%0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ^abcdefghijklmnopqrstuvwxyz";
}

void TCacheLexer::ApplyScheme() {
    ApplyEditorDefaults(*this);
    for (int k = 0; k < kCacheTokenKindCount; ++k)
        ApplyAttribute(*this, k, scheme_->AttributeOf(TCacheTokenKind(k)));
}

// Forgets all scan results. There is one entry per line and at least one; styledLines_ at 0 means
// no line counts as styled, and dirtyTo_ at -1 means no change is waiting.
void TCacheLexer::ResetLines() {
    const int lines = editor() ? int(editor()->SendScintilla(Base::SCI_GETLINECOUNT)) : 1;
    endStates_.assign(std::size_t(std::max(lines, 1)), kUnknownState);
    styledLines_ = 0;
    dirtyTo_ = -1;
}

// The old editor is disconnected before the base class replaces it, and the lines are reset
// afterwards so that they are counted in the new editor.
void TCacheLexer::setEditor(QsciScintilla* editor) {
    if (this->editor())
        disconnect(this->editor(), &QsciScintillaBase::SCN_MODIFIED, this, nullptr);
    QsciLexerCustom::setEditor(editor);
    if (editor)
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this, &TCacheLexer::OnModified);
    ResetLines();
}

void TCacheLexer::OnModified(int position, int type, const char*, int, int linesAdded, int, int, int, int,
                             int) {
    // Other notices, including those that styling itself causes, leave the line states alone.
    if (!(type & (Base::SC_MOD_INSERTTEXT | Base::SC_MOD_DELETETEXT)))
        return;
    const int m = int(editor()->SendScintilla(Base::SCI_LINEFROMPOSITION, position));
    // The states no longer match the document, so they are rebuilt rather than shifted.
    if (m >= int(endStates_.size())) {
        ResetLines();
        return;
    }
    // Per-line states move with their lines. After an insertion the last inserted line ends with
    // the tail of the edited line, so it takes that line's old end state; after a deletion the
    // joined line ends with the tail of the last deleted line and keeps that line's state.
    if (linesAdded > 0) {
        endStates_.insert(endStates_.begin() + m, std::size_t(linesAdded), kUnknownState);
        if (styledLines_ > m)
            styledLines_ += linesAdded;
    } else if (linesAdded < 0) {
        const int n = std::min(-linesAdded, int(endStates_.size()) - 1 - m);
        endStates_.erase(endStates_.begin() + m, endStates_.begin() + m + n);
        if (styledLines_ > m + n)
            styledLines_ -= n;
        else
            styledLines_ = std::min(styledLines_, m + 1);
    }
    const int lastChanged = m + std::max(linesAdded, 0);
    if (dirtyTo_ > m)
        dirtyTo_ = std::max(m, dirtyTo_ + linesAdded);
    dirtyTo_ = std::max(dirtyTo_, lastChanged);
}

// Scans whole lines, from the first one whose starting state is known to the line that holds the
// end of the request. It stops early once a line past the changes ends as it did before, then
// skips the lines already styled and goes on below them if the request reaches that far.
void TCacheLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    const int lineCount = int(ed->SendScintilla(Base::SCI_GETLINECOUNT));
    if (int(endStates_.size()) != lineCount)
        ResetLines();
    const int docLength = int(ed->SendScintilla(Base::SCI_GETLENGTH));
    end = std::min(end, docLength);
    const bool utf8 = ed->SendScintilla(Base::SCI_GETCODEPAGE) == Base::SC_CP_UTF8;

    int line = int(ed->SendScintilla(Base::SCI_LINEFROMPOSITION, start));
    // Start after the nearest line above whose end state is known.
    while (line > 0 && endStates_[line - 1] == kUnknownState)
        --line;
    int pos = int(ed->SendScintilla(Base::SCI_POSITIONFROMLINE, line));

    while (pos < end && line < lineCount) {
        // One run of contiguous lines: from `line` up to the whole line holding end - 1.
        const int lastLine = int(ed->SendScintilla(Base::SCI_LINEFROMPOSITION, end - 1));
        const int runEnd = lastLine + 1 < lineCount
                               ? int(ed->SendScintilla(Base::SCI_POSITIONFROMLINE, lastLine + 1))
                               : docLength;
        const int runLength = runEnd - pos;
        // This points into Scintilla's own buffer, so no call to the editor may come between here
        // and the end of the scan. The styles are gathered in styles_ and sent afterwards for that
        // reason.
        const char* bytes =
            reinterpret_cast<const char*>(ed->SendScintilla(Base::SCI_GETRANGEPOINTER, pos, long(runLength)));
        styles_.assign(std::size_t(runLength), char(kEolStyle));
        // The scan resumes in the state the line above ended in; the first line starts from a
        // fresh state.
        scanner_.SetRange(line > 0 ? TCacheScanState::Unpack(endStates_[line - 1]) : TCacheScanState{});

        int offset = 0;
        int jumpTo = -1;
        bool sameEnd = false;
        while (offset < runLength) {
            int contentEnd = 0, next = 0;
            FindLineEnd(bytes, offset, runLength, contentEnd, next);
            const bool oneByteEach =
                DecodeLine(bytes + offset, contentEnd - offset, utf8, scanner_.LineBuffer(), charBytes_);
            // Must follow DecodeLine, which writes the line's text into the scanner's own buffer.
            scanner_.StartLine(line);
            char* out = styles_.data() + offset;
            while (!scanner_.GetEol()) {
                // Token positions count UTF-16 units while styles count bytes, so lines with wider
                // characters go through charBytes_.
                const int at = scanner_.GetTokenPos(), after = at + scanner_.GetTokenLength();
                const int from = oneByteEach ? at : charBytes_[std::size_t(at)];
                const int to = oneByteEach ? after : charBytes_[std::size_t(after)];
                std::memset(out + from, int(scanner_.GetTokenKind()), std::size_t(to - from));
                scanner_.Next();
            }
            const int newState = scanner_.GetRange().Pack();
            // Compared before the old state is overwritten. An unknown state differs from a real
            // one, so a line scanned for the first time does not end the scan early.
            sameEnd = endStates_[line] == newState;
            endStates_[line] = newState;
            if (logLines_)
                styledLog_.push_back(line);
            offset = next;
            ++line;
            // Past the changed lines, a line that ends in the state it had leaves the lines
            // below as they were.
            if (sameEnd && line - 1 >= dirtyTo_ && line < styledLines_) {
                jumpTo = styledLines_;
                break;
            }
        }
        startStyling(pos);
        ed->SendScintilla(Base::SCI_SETSTYLINGEX, offset, styles_.data());
        pos += offset;
        if (jumpTo < 0) {
            // Lines below were styled from another state: they are to be scanned again. With the
            // same state, changed lines further down still wait for their turn.
            if (!sameEnd) {
                // Lowering the limit keeps later scans from jumping over the lines below. They all
                // count as unstyled now, so the mark for changed lines is no longer needed.
                styledLines_ = line;
                dirtyTo_ = -1;
            } else if (line - 1 >= dirtyTo_) {
                dirtyTo_ = -1;
            }
            styledLines_ = std::max(styledLines_, line);
            break;
        }
        // The jump is made only past the last changed line, so no change is left waiting.
        dirtyTo_ = -1;
        line = jumpTo;
        pos = line >= lineCount ? docLength : int(ed->SendScintilla(Base::SCI_POSITIONFROMLINE, line));
        // Scintilla takes everything before the new position as styled.
        startStyling(pos);
    }
}

// ---- TBasicLexer

TBasicLexer::TBasicLexer(std::shared_ptr<TBasicColorScheme> scheme, QObject* parent)
    : QsciLexerCustom(parent), scheme_(std::move(scheme)) {
    setDefaultFont(BaseFont());
    ApplyScheme();
    subscription_ = scheme_->Subscribe([this] { ApplyScheme(); });
}

TBasicLexer::~TBasicLexer() {
    scheme_->Unsubscribe(subscription_);
}

const char* TBasicLexer::language() const {
    return text::kBasicLanguageName;
}

QString TBasicLexer::description(int style) const {
    if (style < 0 || style >= kBasicTokenKindCount)
        return {};
    // The style number is the attribute's index in the scheme, the same index that ApplyScheme
    // uses.
    return UiText(scheme_->Attribute(std::size_t(style))->Name());
}

void TBasicLexer::ApplyScheme() {
    ApplyEditorDefaults(*this);
    for (int k = 0; k < kBasicTokenKindCount; ++k)
        ApplyAttribute(*this, k, scheme_->Attribute(std::size_t(k)));
}

// Each line is tokenized by itself with no state from the line above, so only the requested range
// is read and nothing is kept between calls. The range is taken to begin at a line start, since
// the text before it is not looked at.
void TBasicLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    const int length = end - start;
    const char* bytes =
        reinterpret_cast<const char*>(ed->SendScintilla(Base::SCI_GETRANGEPOINTER, start, long(length)));
    const bool utf8 = ed->SendScintilla(Base::SCI_GETCODEPAGE) == Base::SC_CP_UTF8;
    // Line ends and gaps between tokens keep the space style.
    styles_.assign(std::size_t(length), char(TBasicTokenKind::btSpace));
    std::u16string text;
    std::vector<int> offsets;
    int offset = 0;
    while (offset < length) {
        int contentEnd = 0, next = 0;
        FindLineEnd(bytes, offset, length, contentEnd, next);
        const bool oneByteEach = DecodeLine(bytes + offset, contentEnd - offset, utf8, text, offsets);
        for (const auto& t : TokenizeBasicLine(text)) {
            const int from = oneByteEach ? t.Pos : offsets[std::size_t(t.Pos)];
            // A token's end may equal the text length; the last entry that DecodeLine adds makes
            // that index valid.
            const int to = oneByteEach ? t.Pos + t.Length : offsets[std::size_t(t.Pos + t.Length)];
            std::fill(styles_.data() + offset + from, styles_.data() + offset + to, char(t.Kind));
        }
        offset = next;
    }
    startStyling(start);
    ed->SendScintilla(Base::SCI_SETSTYLINGEX, length, styles_.data());
}

} // namespace fenrik
