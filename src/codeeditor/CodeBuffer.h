#pragma once
// The text of one code editor as completion and hints see it: lines, a caret by character column
// (past the line's end allowed, as the editor scrolls past it), a selection, and the few edits
// they make, each one undo step. The editor control implements it in ui; tests use the memory one.

#include <QString>
#include <QStringList>
#include <vector>

namespace fenrik {

// Character column and line, both from 1, as the editor counts them.
struct TBufferCoord {
    int Char = 1;
    int Line = 1;
    bool operator==(const TBufferCoord&) const = default;
};

class TCodeBuffer {
public:
    virtual ~TCodeBuffer() = default;

    virtual int LineCount() const = 0;
    // Line index from 0; empty beyond the last line.
    virtual QString Line(int index) const = 0;
    QStringList Lines() const;

    virtual TBufferCoord CaretXY() const = 0;
    virtual void SetCaretXY(TBufferCoord caret) = 0;
    // The caret line's text before the caret, padded with blanks when the caret stands past its end.
    QString TextBeforeCaret() const;

    virtual bool SelAvail() const = 0;
    virtual QString SelText() const = 0;
    // Each of these is one undo step.
    virtual void ReplaceLine(int index, const QString& text) = 0;
    virtual void ReplaceSelection(const QString& text) = 0;
    virtual void InsertLine(int index, const QString& text) = 0;

    virtual bool ReadOnly() const = 0;

    // The selection's ends in text order; both the caret without a selection.
    virtual TBufferCoord BlockBegin() const { return CaretXY(); }
    virtual TBufferCoord BlockEnd() const { return CaretXY(); }
    // Selects from start to end; the caret goes to end.
    virtual void SetSelection(TBufferCoord start, TBufferCoord end) {
        (void)start;
        SetCaretXY(end);
    }
    // Lines first .. first + count - 1 become the given lines, as one undo step.
    virtual void ReplaceLines(int first, int count, const QStringList& lines);
    // What the editor ends a line with.
    virtual QString LineBreak() const { return QStringLiteral("\n"); }
};

class TMemoryCodeBuffer : public TCodeBuffer {
public:
    TMemoryCodeBuffer() = default;
    explicit TMemoryCodeBuffer(const QStringList& lines, TBufferCoord caret = {});

    int LineCount() const override { return int(lines_.size()); }
    QString Line(int index) const override;
    TBufferCoord CaretXY() const override { return caret_; }
    void SetCaretXY(TBufferCoord caret) override { caret_ = caret; }
    bool SelAvail() const override { return selStart_ != selEnd_; }
    QString SelText() const override;
    void ReplaceLine(int index, const QString& text) override;
    void ReplaceSelection(const QString& text) override;
    void InsertLine(int index, const QString& text) override;
    bool ReadOnly() const override { return readOnly_; }
    TBufferCoord BlockBegin() const override;
    TBufferCoord BlockEnd() const override;
    void ReplaceLines(int first, int count, const QStringList& lines) override;

    void SetReadOnly(bool value) { readOnly_ = value; }
    // From start to end, both character coordinates; the caret goes to the end.
    void SetSelection(TBufferCoord start, TBufferCoord end) override;
    // Steps back one edit; false when there is none.
    bool Undo();
    int UndoCount() const { return int(undo_.size()); }
    const QStringList& Text() const { return lines_; }

private:
    struct TSnapshot {
        QStringList Lines;
        TBufferCoord Caret;
    };
    void SaveUndo();
    // Character offset of a coordinate in the text joined with "\n".
    int Offset(TBufferCoord c) const;

    QStringList lines_;
    TBufferCoord caret_;
    TBufferCoord selStart_, selEnd_;
    bool readOnly_ = false;
    std::vector<TSnapshot> undo_;
};

} // namespace fenrik
