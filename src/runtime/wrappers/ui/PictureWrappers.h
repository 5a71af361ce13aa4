#pragma once
// Pictures (a bitmap whose pixels live in its own canvas, an icon) and their wrappers. Besides
// properties and methods by name, the wrappers move pictures between the client and the server:
// a project's picture by name (Data), a server stream object (StreamData), and BLOBs registered
// under ^BLOB("NAMES").

#include "designer/BitmapFile.h"
#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/ui/Canvas.h"

#include <QImage>
#include <QPointer>

#include <string_view>

namespace fenrik {

using TProgressEvent = std::function<void(QObject* Sender, TProgressStage Stage, int PercentDone,
                                          bool RedrawNow, const TWrapperRect& R, const std::string& Msg)>;

class TBitmapImage : public QObject {
    Q_OBJECT
public:
    explicit TBitmapImage(QObject* parent = nullptr);

    TNotifyEvent OnChange;
    // Pictures load at once here, so nothing raises it; kept for whoever sets it.
    TProgressEvent OnProgress;

    TCanvasSurface& Canvas() { return *canvas_; }
    QImage& Image() { return canvas_->Image(); }
    const QImage& Image() const { return canvas_->Image(); }
    bool Empty() const { return canvas_->Image().isNull(); }
    int Width() const { return canvas_->Image().width(); }
    int Height() const { return canvas_->Image().height(); }
    // Keeps what fits of the picture; new area is white.
    void SetSize(int width, int height);

    bool Modified = false;
    bool PaletteModified = false;
    bool Transparent = false;
    bool IgnorePalette = false;
    bool Monochrome = false;
    int TransparentColor = 0x1FFFFFFF; // clDefault: the bottom-left pixel
    int TransparentMode = 0;           // tmAuto

    void SetImage(const QImage& image);
    void Assign(const TBitmapImage& other);
    // Modified, then OnChange.
    void Changed();

    // The picture in its file form: a bitmap file (an icon file for icons). Loading replaces the
    // picture; data that is no such picture raises ETarvelUserError and changes nothing.
    virtual std::string SaveToBytes() const;
    virtual void LoadFromBytes(std::string_view bytes);

private:
    TCanvasSurface* canvas_;
};

class TIconImage : public TBitmapImage {
    Q_OBJECT
public:
    static constexpr int kIconSize = 32;
    explicit TIconImage(QObject* parent = nullptr) : TBitmapImage(parent) {}
    std::string SaveToBytes() const override;
    void LoadFromBytes(std::string_view bytes) override;
};

class TMGraphic : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(bool Empty READ Empty)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified)
    Q_PROPERTY(qlonglong Palette READ Zero WRITE Ignore)
    Q_PROPERTY(bool PaletteModified READ PaletteModified WRITE SetPaletteModified)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TMGraphic(QObject* owner = nullptr);
    ~TMGraphic() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

    TBitmapImage* Picture() const { return picture_.data(); }
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    // The slot after CallMethod: the picture becomes the wrapped one, then HookEvents.
    virtual void Attach(TBitmapImage* picture);
    void HookEvents() override;
    void Assign(QObject* source) override;

    void SaveToBlob(const std::string& name);
    void LoadFromBlob(const std::string& name);

protected:
    TBitmapImage& RequirePicture() const;
    // Puts the wrapper's change handler on the picture (the change is reported as "OnChange",
    // then the handler the picture had before runs).
    void HookPicture();
    TMConnect& RequireConnection() const;
    // The owner's project name and connection, when this wrapper has none.
    void TakeOwnersLink();

    QPointer<TBitmapImage> picture_;

private:
    bool Empty() const { return !picture_ || picture_->Empty(); }
    int Height() const { return picture_ ? picture_->Height() : 0; }
    void SetHeight(int v);
    int Width() const { return picture_ ? picture_->Width() : 0; }
    void SetWidth(int v);
    bool Modified() const { return picture_ && picture_->Modified; }
    void SetModified(bool v);
    bool PaletteModified() const { return picture_ && picture_->PaletteModified; }
    void SetPaletteModified(bool v);
    bool Transparent() const { return picture_ && picture_->Transparent; }
    void SetTransparent(bool v);
    qlonglong Zero() const { return 0; }
    void Ignore(qlonglong) {}

    TNotifyEvent previous_;
    // The picture whose handler was last remembered, so hooking again never remembers our own.
    QPointer<TBitmapImage> hooked_;
};

class TMBitmap : public TMGraphic {
    Q_OBJECT
    Q_PROPERTY(fenrik::TMCanvas* Canvas READ Canvas)
    Q_PROPERTY(qlonglong Handle READ Zero WRITE Ignore)
    Q_PROPERTY(QByteArray HandleType READ HandleType)
    Q_PROPERTY(bool IgnorePalette READ IgnorePalette WRITE SetIgnorePalette)
    Q_PROPERTY(qlonglong MaskHandle READ Zero WRITE Ignore)
    Q_PROPERTY(bool Monochrome READ Monochrome WRITE SetMonochrome)
    Q_PROPERTY(QByteArray PixelFormat READ PixelFormat)
    Q_PROPERTY(int TransparentColor READ TransparentColor WRITE SetTransparentColor)
    Q_PROPERTY(QByteArray TransparentMode READ TransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
    Q_PROPERTY(QByteArray StreamData READ StreamData WRITE SetStreamData)
public:
    explicit TMBitmap(QObject* owner = nullptr);
    ~TMBitmap() override;

    bool Attached() const { return attached_; }
    TMCanvas* Canvas() const { return canvas_.data(); }
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    void Attach(TBitmapImage* bitmap) override;
    void HookEvents() override;

    QByteArray Data() const { return QByteArray::fromStdString(data_); }
    void SetData(const QByteArray& value);
    QByteArray StreamData() const { return QByteArray::fromStdString(streamData_); }
    void SetStreamData(const QByteArray& value);

private:
    qlonglong Zero() const { return 0; }
    void Ignore(qlonglong) {}
    QByteArray HandleType() const { return "bmDIB"; }
    bool IgnorePalette() const { return picture_ && picture_->IgnorePalette; }
    void SetIgnorePalette(bool v);
    bool Monochrome() const { return picture_ && picture_->Monochrome; }
    void SetMonochrome(bool v);
    QByteArray PixelFormat() const { return "pf32bit"; }
    int TransparentColor() const { return picture_ ? picture_->TransparentColor : 0; }
    void SetTransparentColor(int v);
    QByteArray TransparentMode() const;
    void SetTransparentMode(const QByteArray& v);

    bool attached_ = false;
    QPointer<TMCanvas> canvas_;
    std::string data_;
    std::string streamData_;
};

class TMIcon : public TMGraphic {
    Q_OBJECT
    Q_PROPERTY(qlonglong Handle READ Zero WRITE Ignore)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
    Q_PROPERTY(QByteArray StreamData READ StreamData WRITE SetStreamData)
public:
    explicit TMIcon(QObject* owner = nullptr);
    ~TMIcon() override;

    bool Attached() const { return attached_; }
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    void Attach(TBitmapImage* icon) override;
    void HookEvents() override;

    QByteArray Data() const { return QByteArray::fromStdString(data_); }
    void SetData(const QByteArray& value);
    QByteArray StreamData() const { return QByteArray::fromStdString(streamData_); }
    void SetStreamData(const QByteArray& value);

private:
    qlonglong Zero() const { return 0; }
    void Ignore(qlonglong) {}
    // The form this icon belongs to shows it as its window icon.
    void ShowAsFormIcon();

    bool attached_ = false;
    std::string data_;
    std::string streamData_;
};

// Pixel images as picture files hold them, and the pictures drawn with (opaque RGB32).
QImage ToQImage(const TPixelImage& p);
TPixelImage ToPixelImage(const QImage& source);

// The picture in the stream data of a bitmap: an optional class-name header, a 32-bit size and the
// picture in that class's form, as bitmap file data. Empty when there is nothing to load.
std::string StreamDataAsBitmap(std::string_view bytes);

} // namespace fenrik
