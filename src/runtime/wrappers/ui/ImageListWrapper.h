#pragma once
// An image list (images of one size, each with a mask in a masked list, and four overlay slots)
// and its wrapper. The server fills the list from project pictures by name (Bitmap), from a server
// stream object holding the list's stored form (StreamBitmap), or image by image from bitmap and
// icon wrappers, and draws its images on canvas wrappers.

#include "designer/ImageListData.h"
#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/ui/PictureWrappers.h"

#include <QImage>
#include <QPointer>

#include <array>
#include <vector>

class QIODevice;

namespace fenrik {

class TImageList : public QObject {
    Q_OBJECT
public:
    static constexpr int kOverlays = 4;
    // The colours a list stores as "none" and "default" ($1FFFFFFF, $20000000).
    static constexpr int clNone = 0x1FFFFFFF;
    static constexpr int clDefault = 0x20000000;

    explicit TImageList(QObject* owner = nullptr);

    TNotifyEvent OnChange;

    int Count() const { return static_cast<int>(data_.Images.size()); }
    int Width() const { return data_.Width; }
    int Height() const { return data_.Height; }
    // Images of another size cannot stay: a new size empties the list.
    void SetWidth(int value) { SetSize(value, data_.Height); }
    void SetHeight(int value) { SetSize(data_.Width, value); }
    bool Masked() const { return data_.Masked; }
    // Turning the mask on makes every image opaque; turning it off drops the masks.
    void SetMasked(bool value);
    int AllocBy() const { return data_.Grow; }
    void SetAllocBy(int value);
    int BkColor() const;
    void SetBkColor(int value);
    int BlendColor() const { return blendColor_; }
    void SetBlendColor(int value);
    int DrawingStyle() const { return drawingStyle_; }
    void SetDrawingStyle(int value);
    int ImageType() const { return imageType_; }
    void SetImageType(int value);
    bool ShareImages() const { return shareImages_; }
    void SetShareImages(bool value);
    int DragCursor() const { return dragCursor_; }
    void SetDragCursor(int value) { dragCursor_ = value; }

    // A bitmap is cut into as many images as its width holds (at least one), each from the top
    // left. A mask bitmap marks transparent pixels by any colour but black; no mask is opaque.
    // Each returns the index of the first image added.
    int Add(const TPixelImage& bitmap, const TPixelImage* mask);
    // Pixels of the colour (0xRRGGBB) are transparent and turn black in the image.
    int AddMasked(const TPixelImage& bitmap, std::uint32_t maskColor);
    // An icon drawn at the list's size; pixels less than half opaque are transparent.
    int AddIcon(const QImage& icon);
    void AddImages(const TImageList& other);
    // Raise ETarvelUserError for an index outside the list (Insert: also at its end).
    void Insert(int index, const TPixelImage& bitmap, const TPixelImage* mask);
    void InsertMasked(int index, const TPixelImage& bitmap, std::uint32_t maskColor);
    void InsertIcon(int index, const QImage& icon);
    void Replace(int index, const TPixelImage& bitmap, const TPixelImage* mask);
    void ReplaceMasked(int index, const TPixelImage& bitmap, std::uint32_t maskColor);
    void ReplaceIcon(int index, const QImage& icon);
    void Delete(int index);
    void Clear();
    void Move(int current, int next);
    // Makes the image the one drawn for the overlay slot (0 to 3).
    void Overlay(int image, int overlay);
    // The image with its mask as transparency; a disabled image is drawn in grey.
    QImage Image(int index, bool enabled = true) const;
    void Draw(TCanvasSurface& canvas, int x, int y, int index, bool enabled);
    void DrawOverlay(TCanvasSurface& canvas, int x, int y, int index, int overlay);
    // The bitmap gets the list's size and the image drawn on what it shows.
    void GetBitmap(int index, TBitmapImage& bitmap) const;
    void GetIcon(int index, TBitmapImage& icon) const;

    const TImageListData& Data() const { return data_; }

protected:
    // The list's stored form. Reading replaces size, mask state, colour and images; data that is
    // no image list raises EBitmapError and changes nothing.
    void ReadData(QIODevice& stream);
    void WriteData(QIODevice& stream) const;

private:
    struct TEntry {
        TPixelImage Image;
        std::vector<std::uint8_t> Mask; // empty in an unmasked list
    };
    std::vector<TEntry> Cut(const TPixelImage& bitmap, const TPixelImage* mask,
                            const std::uint32_t* maskColor) const;
    TEntry FromIcon(const QImage& icon) const;
    void Place(int index, std::vector<TEntry> entries);
    void CheckIndex(int index, int limit) const;
    void SetSize(int width, int height);
    void Changed();

    TImageListData data_;
    std::array<int, kOverlays> overlays_;
    int blendColor_ = clNone;
    int drawingStyle_ = 2; // dsNormal
    int imageType_ = 0;    // itImage
    bool shareImages_ = false;
    int dragCursor_ = 0;
};

// An image list whose stored form is read and written from outside.
class TOpenImageList : public TImageList {
    Q_OBJECT
public:
    using TImageList::ReadData;
    using TImageList::TImageList;
    using TImageList::WriteData;
};

// Makes a bitmap square, in place: a wider or taller one keeps its top-left square.
void SquareBitmap(TBitmapImage* bitmap);

class TMImageList : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(int AllocBy READ AllocBy WRITE SetAllocBy)
    Q_PROPERTY(int BkColor READ BkColor WRITE SetBkColor)
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(int Count READ Count WRITE IgnoreInt)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(bool Dragging READ Dragging WRITE IgnoreBool)
    Q_PROPERTY(QByteArray DrawingStyle READ DrawingStyle WRITE SetDrawingStyle)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QByteArray ImageType READ ImageType WRITE SetImageType)
    Q_PROPERTY(bool Masked READ Masked WRITE SetMasked)
    Q_PROPERTY(bool ShareImages READ ShareImages WRITE SetShareImages)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(QByteArray Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(QByteArray StreamBitmap READ StreamBitmap WRITE SetStreamBitmap)
public:
    explicit TMImageList(QObject* owner = nullptr);
    ~TMImageList() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;

    TOpenImageList& List() const { return *list_; }
    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    void HookEvents() override;

    QByteArray Bitmap() const { return QByteArray::fromStdString(bitmap_); }
    // Keeps the names and adds the project's pictures of those names to the list.
    void SetBitmap(const QByteArray& value);
    QByteArray StreamBitmap() const { return QByteArray::fromStdString(streamBitmap_); }
    // Reads the list's stored form from the server stream object of that reference.
    void SetStreamBitmap(const QByteArray& value);
    // The names "Add", "AddIcon" and "AddImages" append.
    void AppendBitmapName(const std::string& name) { bitmap_ += "." + name; }

private:
    int AllocBy() const { return list_->AllocBy(); }
    void SetAllocBy(int v) { list_->SetAllocBy(v); }
    int BkColor() const { return list_->BkColor(); }
    void SetBkColor(int v) { list_->SetBkColor(v); }
    int BlendColor() const { return list_->BlendColor(); }
    void SetBlendColor(int v) { list_->SetBlendColor(v); }
    int Count() const { return list_->Count(); }
    int DragCursor() const { return list_->DragCursor(); }
    void SetDragCursor(int v) { list_->SetDragCursor(v); }
    // No image of a list is ever dragged here.
    bool Dragging() const { return false; }
    QByteArray DrawingStyle() const;
    void SetDrawingStyle(const QByteArray& v);
    int Height() const { return list_->Height(); }
    void SetHeight(int v) { list_->SetHeight(v); }
    QByteArray ImageType() const;
    void SetImageType(const QByteArray& v);
    bool Masked() const { return list_->Masked(); }
    void SetMasked(bool v) { list_->SetMasked(v); }
    bool ShareImages() const { return list_->ShareImages(); }
    void SetShareImages(bool v) { list_->SetShareImages(v); }
    int Width() const { return list_->Width(); }
    void SetWidth(int v) { list_->SetWidth(v); }
    void IgnoreInt(int) {}
    void IgnoreBool(bool) {}

    void AddProjectPicture(const std::string& name);

    // Owned as a child: it goes with the wrapper.
    TOpenImageList* list_;
    std::string bitmap_;
    std::string streamBitmap_;
    TNotifyEvent previous_;
    bool hooked_ = false;
};

} // namespace fenrik
