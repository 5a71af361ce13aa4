#pragma once
// A code editor as completion and hints see it: character columns and virtual space past the
// line's end, and edits that are one undo step each.

#include "codeeditor/CodeBuffer.h"

namespace fenrik {

class TSynEdit;

class TSynEditBuffer : public TCodeBuffer {
public:
    explicit TSynEditBuffer(TSynEdit& editor) : editor_(editor) {}

    int LineCount() const override;
    QString Line(int index) const override;
    TBufferCoord CaretXY() const override;
    void SetCaretXY(TBufferCoord caret) override;
    bool SelAvail() const override;
    QString SelText() const override;
    void ReplaceLine(int index, const QString& text) override;
    void ReplaceSelection(const QString& text) override;
    void InsertLine(int index, const QString& text) override;
    bool ReadOnly() const override;
    TBufferCoord BlockBegin() const override;
    TBufferCoord BlockEnd() const override;
    void SetSelection(TBufferCoord start, TBufferCoord end) override;
    void ReplaceLines(int first, int count, const QStringList& lines) override;
    QString LineBreak() const override;

    // A position within the text (virtual space dropped) and back, by character columns.
    long PositionOf(TBufferCoord c) const;
    TBufferCoord CoordOf(long position) const;

private:
    long Send(unsigned int message, unsigned long w = 0, long l = 0) const;

    TSynEdit& editor_;
};

} // namespace fenrik
