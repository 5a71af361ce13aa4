#pragma once
// The drawing tools a canvas draws with (font, brush, pen) and their wrappers. A tool keeps its
// values as the class library has them (colours as $00BBGGRR, styles as ordinals) and gives the Qt
// object to draw with; every change of a value raises its OnChange.
//
// A tool wrapper owns the tool it made until Attach hands it another (a canvas's own tool); an
// attached tool keeps its own change handler, so its changes are not reported by the wrapper.

#include "runtime/wrappers/ClientComponent.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPointer>

namespace fenrik {

// Colours of the class library as the platform shows them, and back (system colours resolved).
QColor ToolColor(int color);
int ToolColorOf(const QColor& color);

class TFontTool : public QObject {
    Q_OBJECT
public:
    static constexpr int kPixelsPerInch = 96;
    explicit TFontTool(QObject* parent = nullptr) : QObject(parent) {}

    TNotifyEvent OnChange;

    int CharSet() const { return charSet_; }
    void SetCharSet(int value) { Change(charSet_, value); }
    int Color() const { return color_; }
    void SetColor(int value) { Change(color_, value); }
    // Negative: the character height in pixels at kPixelsPerInch.
    int Height() const;
    void SetHeight(int value);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { Change(name_, value); }
    int Pitch() const { return pitch_; }
    void SetPitch(int value) { Change(pitch_, value); }
    int Size() const { return size_; }
    void SetSize(int value) { Change(size_, value); }
    // TFontStyles bits: bold, italic, underline, strike-out.
    unsigned Style() const { return style_; }
    void SetStyle(unsigned value) { Change(style_, value); }

    void Assign(const TFontTool& other);
    QFont ToQFont() const;

private:
    template <typename T> void Change(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void Changed();

    int charSet_ = 1;         // DEFAULT_CHARSET
    int color_ = -0x7FFFFFF8; // clWindowText
    std::string name_ = "MS Sans Serif";
    int pitch_ = 0; // fpDefault
    int size_ = 8;
    unsigned style_ = 0;
};

class TBrushTool : public QObject {
    Q_OBJECT
public:
    enum { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
    explicit TBrushTool(QObject* parent = nullptr) : QObject(parent) {}

    TNotifyEvent OnChange;

    int Color() const { return color_; }
    void SetColor(int value);
    int Style() const { return style_; }
    void SetStyle(int value);
    void Assign(const TBrushTool& other);
    QBrush ToQBrush() const;

private:
    void Changed();
    int color_ = 0xFFFFFF; // clWhite
    int style_ = bsSolid;
};

class TPenTool : public QObject {
    Q_OBJECT
public:
    enum { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
    enum { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmXor = 14 };
    explicit TPenTool(QObject* parent = nullptr) : QObject(parent) {}

    TNotifyEvent OnChange;

    int Color() const { return color_; }
    void SetColor(int value);
    int Mode() const { return mode_; }
    void SetMode(int value);
    int Style() const { return style_; }
    void SetStyle(int value);
    int Width() const { return width_; }
    void SetWidth(int value);
    void Assign(const TPenTool& other);
    QPen ToQPen() const;

private:
    void Changed();
    int color_ = 0; // clBlack
    int mode_ = pmCopy;
    int style_ = psSolid;
    int width_ = 1;
};

// ---- The wrappers -------------------------------------------------------------------------------

class TMFont : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(int CharSet READ CharSet WRITE SetCharSet)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QByteArray Name READ Name WRITE SetName)
    Q_PROPERTY(QByteArray Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QByteArray Style READ Style WRITE SetStyle)
public:
    explicit TMFont(QObject* owner = nullptr);
    ~TMFont() override;

    TFontTool* Tool() const { return tool_.data(); }
    bool Attached() const { return attached_; }
    void Attach(TFontTool* font);
    void Assign(QObject* source) override;

private:
    int CharSet() const { return tool_ ? tool_->CharSet() : 0; }
    void SetCharSet(int v);
    int Color() const { return tool_ ? tool_->Color() : 0; }
    void SetColor(int v);
    int Height() const { return tool_ ? tool_->Height() : 0; }
    void SetHeight(int v);
    QByteArray Name() const;
    void SetName(const QByteArray& v);
    QByteArray Pitch() const;
    void SetPitch(const QByteArray& v);
    int Size() const { return tool_ ? tool_->Size() : 0; }
    void SetSize(int v);
    QByteArray Style() const;
    void SetStyle(const QByteArray& v);

    QPointer<TFontTool> tool_;
    bool attached_ = false;
};

class TMBrush : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QByteArray Style READ Style WRITE SetStyle)
public:
    explicit TMBrush(QObject* owner = nullptr);
    ~TMBrush() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;

    TBrushTool* Tool() const { return tool_.data(); }
    bool Attached() const { return attached_; }
    void Attach(TBrushTool* brush);
    void HookEvents() override;
    void Assign(QObject* source) override;

private:
    int Color() const { return tool_ ? tool_->Color() : 0; }
    void SetColor(int v);
    QByteArray Style() const;
    void SetStyle(const QByteArray& v);

    QPointer<TBrushTool> tool_;
    bool attached_ = false;
};

class TMPen : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(qlonglong Handle READ Handle WRITE SetHandle)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QByteArray Mode READ Mode WRITE SetMode)
    Q_PROPERTY(QByteArray Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TMPen(QObject* owner = nullptr);
    ~TMPen() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;

    TPenTool* Tool() const { return tool_.data(); }
    bool Attached() const { return attached_; }
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    // The slot after CallMethod.
    virtual void Attach(TPenTool* pen);
    void HookEvents() override;
    void Assign(QObject* source) override;

private:
    // Pen handles have no meaning here: 0, and writes are ignored.
    qlonglong Handle() const { return 0; }
    void SetHandle(qlonglong) {}
    int Color() const { return tool_ ? tool_->Color() : 0; }
    void SetColor(int v);
    QByteArray Mode() const;
    void SetMode(const QByteArray& v);
    QByteArray Style() const;
    void SetStyle(const QByteArray& v);
    int Width() const { return tool_ ? tool_->Width() : 0; }
    void SetWidth(int v);

    QPointer<TPenTool> tool_;
    bool attached_ = false;
};

} // namespace fenrik
