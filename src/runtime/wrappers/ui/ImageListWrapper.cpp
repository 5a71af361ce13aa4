/*
 * Holds a list of equally sized images, with one mask per image when the list is masked, and lets
 * the server edit and draw it by method name. Incoming bitmaps go through Cut and icons through
 * FromIcon; both give entries that Place or a Replace method stores before Changed raises
 * OnChange. Drawing and export go the other way: Image joins pixels and mask into one transparent
 * QImage that the other methods use. The wrapper resolves text arguments to other wrappers, then
 * passes plain pixel data to its list. Throughout, the masks of a masked list must stay parallel
 * to the images, index for index.
 */
#include "runtime/wrappers/ui/ImageListWrapper.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/ObjectHolder.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace fenrik {

namespace S = text;

namespace {

constexpr int kMaxSide = 0x7FFF; // what the stored form can hold
// Full alpha in the top byte. It is ORed into pixels, so that transparency is carried by the masks
// alone.
constexpr std::uint32_t kOpaque = 0xFF000000u;

} // namespace

// ---- TImageList ---------------------------------------------------------------------------------

TImageList::TImageList(QObject* owner) : QObject(owner) {
    // -1 marks a slot without an image; DrawOverlay tests for it before drawing.
    overlays_.fill(-1);
}

void TImageList::Changed() {
    if (OnChange) {
        // Calls a copy, so the function being run stays intact even if the handler assigns a new
        // OnChange or destroys this list.
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

void TImageList::SetSize(int width, int height) {
    // Clamping to at least 1 keeps the division by the width in Cut valid. A request for 0 becomes
    // 1, and one for 70000 becomes 32767.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // Compared after clamping, so a request that ends at the present size keeps the images instead
    // of emptying the list.
    if (width == data_.Width && height == data_.Height)
        return;
    data_.Width = width;
    data_.Height = height;
    data_.Images.clear();
    data_.Masks.clear();
    Changed();
}

void TImageList::SetMasked(bool value) {
    if (value == data_.Masked)
        return;
    data_.Masked = value;
    // Old masks go in both cases. Turning masks on then builds one zero-filled mask per image,
    // which restores the pairing that Image and Place rely on.
    data_.Masks.clear();
    if (value)
        for (const TPixelImage& image : data_.Images)
            data_.Masks.emplace_back(image.Pixels.size(), 0);
    Changed();
}

void TImageList::SetAllocBy(int value) {
    data_.Grow = value;
}

int TImageList::BkColor() const {
    // Translates between two markers for "no colour": the stored form's ImageListNoColor and the
    // property's clNone. Other values pass through bit for bit, so a negative colour comes back
    // unchanged.
    return data_.BkColor == ImageListNoColor ? clNone : static_cast<int>(data_.BkColor);
}

void TImageList::SetBkColor(int value) {
    const std::uint32_t stored = value == clNone ? ImageListNoColor : static_cast<std::uint32_t>(value);
    if (stored == data_.BkColor)
        return;
    data_.BkColor = stored;
    Changed();
}

void TImageList::SetBlendColor(int value) {
    if (value == blendColor_)
        return;
    blendColor_ = value;
    Changed();
}

void TImageList::SetDrawingStyle(int value) {
    if (value == drawingStyle_)
        return;
    drawingStyle_ = value;
    Changed();
}

void TImageList::SetImageType(int value) {
    if (value == imageType_)
        return;
    imageType_ = value;
    Changed();
}

void TImageList::SetShareImages(bool value) {
    shareImages_ = value;
}

// Slices the bitmap into list-sized entries without touching the list. A given maskColor takes
// precedence over the mask bitmap. The colour must have a zero top byte, since it is compared with
// 24-bit values.
std::vector<TImageList::TEntry> TImageList::Cut(const TPixelImage& bitmap, const TPixelImage* mask,
                                                const std::uint32_t* maskColor) const {
    const int w = data_.Width, h = data_.Height;
    // Whole images only, but at least one: at a list width of 16, a bitmap 40 wide gives 2 images
    // and its last 8 columns are dropped, while one 10 wide still gives 1. Callers depend on this
    // minimum when they take front().
    const int count = std::max(1, bitmap.Width / w);
    std::vector<TEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        TEntry e{TPixelImage(w, h), {}};
        if (data_.Masked)
            e.Mask.assign(e.Image.Pixels.size(), 0);
        // Stops at the shorter of the two heights. Rows the bitmap doesn't reach keep the initial
        // pixels of the new image and a mask of 0.
        for (int y = 0; y < h && y < bitmap.Height; ++y)
            for (int x = 0; x < w; ++x) {
                // Column in the whole strip: for image 1 at width 16, x = 3 reads column 19.
                const int sx = n * w + x;
                if (sx >= bitmap.Width)
                    break;
                const std::uint32_t p = bitmap.At(sx, y) | kOpaque;
                // Stays false where a mask bitmap is smaller than the source, so the uncovered
                // pixels are opaque.
                bool transparent = false;
                if (maskColor)
                    transparent = (p & 0xFFFFFF) == *maskColor;
                else if (mask && sx < mask->Width && y < mask->Height)
                    transparent = (mask->At(sx, y) & 0xFFFFFF) != 0;
                // An unmasked list has no mask to write to, so a matching pixel falls to the other
                // branch and keeps its colour.
                if (transparent && data_.Masked) {
                    e.Mask[static_cast<std::size_t>(y) * w + x] = 1;
                    // A colour mask leaves black behind, as the image is drawn through it.
                    e.Image.At(x, y) = maskColor ? kOpaque : p;
                } else {
                    e.Image.At(x, y) = p;
                }
            }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Converts through a temporary one-image list that is forced to be masked, so AddIconToImageList
// works out image and mask together. The mask is passed on only if this list is masked.
TImageList::TEntry TImageList::FromIcon(const QImage& icon) const {
    TImageListData one;
    one.Width = data_.Width;
    one.Height = data_.Height;
    one.Masked = true;
    // A null icon isn't scaled; it goes on as a 0 by 0 pixel image.
    const QImage sized = icon.isNull() ? icon
                                       : icon.scaled(data_.Width, data_.Height, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
    AddIconToImageList(one, sized.isNull() ? TPixelImage(0, 0) : ToPixelImage(sized));
    TEntry e{std::move(one.Images.front()), {}};
    if (data_.Masked)
        e.Mask = std::move(one.Masks.front());
    return e;
}

// The common end of the adding and inserting methods. The index must already be checked, and in a
// masked list each entry must bring a full-size mask. OnChange is raised once for the whole batch,
// after images and masks agree again.
void TImageList::Place(int index, std::vector<TEntry> entries) {
    auto at = static_cast<std::ptrdiff_t>(index);
    for (TEntry& e : entries) {
        data_.Images.insert(data_.Images.begin() + at, std::move(e.Image));
        if (data_.Masked)
            data_.Masks.insert(data_.Masks.begin() + at, std::move(e.Mask));
        // Advancing keeps the order of the entries: two entries placed at 3 end up at 3 and 4.
        ++at;
    }
    Changed();
}

// The limit is exclusive. Callers that need an existing image pass Count(); inserting passes
// Count() + 1, so that an index equal to Count() appends.
void TImageList::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit)
        throw ETarvelUserError(Format(S::kImageListIndexError, {std::int64_t{index}}));
}

int TImageList::Add(const TPixelImage& bitmap, const TPixelImage* mask) {
    // Taken before Place grows the list: with 5 images present and 2 cut from the bitmap, the
    // result is 5 and the count becomes 7.
    const int first = Count();
    Place(first, Cut(bitmap, mask, nullptr));
    return first;
}

int TImageList::AddMasked(const TPixelImage& bitmap, std::uint32_t maskColor) {
    const int first = Count();
    Place(first, Cut(bitmap, nullptr, &maskColor));
    return first;
}

int TImageList::AddIcon(const QImage& icon) {
    const int index = Count();
    Place(index, {FromIcon(icon)});
    return index;
}

void TImageList::AddImages(const TImageList& other) {
    // Gathered first: the other list may be this one.
    std::vector<TEntry> entries;
    for (int i = 0; i < other.Count(); ++i) {
        // Going through Image turns the other list's mask into alpha, so the copy works whichever
        // of the two lists is masked.
        const QImage source = other.Image(i);
        TEntry e{TPixelImage(data_.Width, data_.Height), {}};
        if (data_.Masked)
            e.Mask.assign(e.Image.Pixels.size(), 0);
        // Nothing is scaled: larger images are cropped at the right and bottom, and smaller ones
        // fill only the top left.
        for (int y = 0; y < std::min(data_.Height, source.height()); ++y)
            for (int x = 0; x < std::min(data_.Width, source.width()); ++x) {
                const QRgb c = source.pixel(x, y);
                // A transparent source pixel arrives as 0 and is stored as opaque black. The mask,
                // if this list has one, is what keeps it transparent.
                e.Image.At(x, y) = c | kOpaque;
                if (data_.Masked && qAlpha(c) == 0)
                    e.Mask[static_cast<std::size_t>(y) * data_.Width + x] = 1;
            }
        entries.push_back(std::move(e));
    }
    if (!entries.empty())
        Place(Count(), std::move(entries));
}

void TImageList::Insert(int index, const TPixelImage& bitmap, const TPixelImage* mask) {
    CheckIndex(index, Count() + 1);
    Place(index, Cut(bitmap, mask, nullptr));
}

void TImageList::InsertMasked(int index, const TPixelImage& bitmap, std::uint32_t maskColor) {
    CheckIndex(index, Count() + 1);
    Place(index, Cut(bitmap, nullptr, &maskColor));
}

void TImageList::InsertIcon(int index, const QImage& icon) {
    CheckIndex(index, Count() + 1);
    Place(index, {FromIcon(icon)});
}

void TImageList::Replace(int index, const TPixelImage& bitmap, const TPixelImage* mask) {
    CheckIndex(index, Count());
    // A wide bitmap may be cut into several entries, but only the first is used. It is moved into
    // e before the temporary vector is destroyed.
    TEntry e = std::move(Cut(bitmap, mask, nullptr).front());
    data_.Images[static_cast<std::size_t>(index)] = std::move(e.Image);
    if (data_.Masked)
        data_.Masks[static_cast<std::size_t>(index)] = std::move(e.Mask);
    Changed();
}

void TImageList::ReplaceMasked(int index, const TPixelImage& bitmap, std::uint32_t maskColor) {
    CheckIndex(index, Count());
    TEntry e = std::move(Cut(bitmap, nullptr, &maskColor).front());
    data_.Images[static_cast<std::size_t>(index)] = std::move(e.Image);
    if (data_.Masked)
        data_.Masks[static_cast<std::size_t>(index)] = std::move(e.Mask);
    Changed();
}

void TImageList::ReplaceIcon(int index, const QImage& icon) {
    CheckIndex(index, Count());
    TEntry e = FromIcon(icon);
    data_.Images[static_cast<std::size_t>(index)] = std::move(e.Image);
    if (data_.Masked)
        data_.Masks[static_cast<std::size_t>(index)] = std::move(e.Mask);
    Changed();
}

void TImageList::Delete(int index) {
    CheckIndex(index, Count());
    // Image and mask are removed at the same index, before the handler can look at the list.
    data_.Images.erase(data_.Images.begin() + index);
    if (data_.Masked)
        data_.Masks.erase(data_.Masks.begin() + index);
    Changed();
}

void TImageList::Clear() {
    data_.Images.clear();
    data_.Masks.clear();
    Changed();
}

// The target is the image's final position, counted after it has been taken out: moving 0 to 2 in
// A B C D gives B C A D.
void TImageList::Move(int current, int next) {
    CheckIndex(current, Count());
    CheckIndex(next, Count());
    if (current == next)
        return;
    auto moveIn = [&](auto& v) {
        auto item = std::move(v[static_cast<std::size_t>(current)]);
        v.erase(v.begin() + current);
        // With next below the old count, it is at most the size after the erase, so the last
        // position is still a valid place to insert.
        v.insert(v.begin() + next, std::move(item));
    };
    moveIn(data_.Images);
    if (data_.Masked)
        moveIn(data_.Masks);
    Changed();
}

void TImageList::Overlay(int image, int overlay) {
    CheckIndex(image, Count());
    if (overlay < 0 || overlay >= kOverlays)
        throw ETarvelUserError(Format(S::kImageListOverlayError, {std::int64_t{overlay}}));
    // Keeps the index, not the image: the slot shows whatever is at that position when it is
    // drawn.
    overlays_[static_cast<std::size_t>(overlay)] = image;
}

// Builds a fresh ARGB image in which masked pixels are fully transparent and the others fully
// opaque. Raises for an index outside the list, which also covers Draw, GetBitmap and GetIcon.
QImage TImageList::Image(int index, bool enabled) const {
    CheckIndex(index, Count());
    const TPixelImage& p = data_.Images[static_cast<std::size_t>(index)];
    QImage image(p.Width, p.Height, QImage::Format_ARGB32);
    for (int y = 0; y < p.Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.Width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * p.Width + x;
            QRgb c = p.Pixels[at] | kOpaque;
            if (!enabled) {
                // Averages the grey value with white, so a disabled image looks pale: black
                // becomes 127 and white stays 255.
                const int g = (qGray(c) + 255) / 2;
                c = qRgb(g, g, g);
            }
            // The mask is applied last, so transparent pixels stay transparent in a disabled image
            // too.
            line[x] = data_.Masked && data_.Masks[static_cast<std::size_t>(index)][at] ? 0u : c;
        }
    }
    return image;
}

void TImageList::Draw(TCanvasSurface& canvas, int x, int y, int index, bool enabled) {
    const QImage image = Image(index, enabled);
    canvas.Draw(x, y, &image);
}

void TImageList::DrawOverlay(TCanvasSurface& canvas, int x, int y, int index, int overlay) {
    // The slot is checked before anything is drawn, so a bad one doesn't leave the base image on
    // the canvas.
    if (overlay < 0 || overlay >= kOverlays)
        throw ETarvelUserError(Format(S::kImageListOverlayError, {std::int64_t{overlay}}));
    Draw(canvas, x, y, index, true);
    // An overlay whose image has gone since draws nothing.
    const int top = overlays_[static_cast<std::size_t>(overlay)];
    if (top >= 0 && top < Count())
        Draw(canvas, x, y, top, true);
}

void TImageList::GetBitmap(int index, TBitmapImage& bitmap) const {
    const QImage image = Image(index);
    // This format has no transparency, hence the white ground: it shows wherever neither the old
    // picture nor the list image paints.
    QImage target(data_.Width, data_.Height, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the target is handed to the bitmap.
        QPainter p(&target);
        if (!bitmap.Empty())
            p.drawImage(0, 0, bitmap.Image());
        p.drawImage(0, 0, image);
    }
    bitmap.SetImage(target);
}

void TImageList::GetIcon(int index, TBitmapImage& icon) const {
    // Unlike GetBitmap, this replaces the old picture outright and keeps the transparency.
    icon.SetImage(Image(index));
}

void TImageList::ReadData(QIODevice& stream) {
    const QByteArray bytes = stream.readAll();
    // Reading starts at the stream's current position, so callers must rewind first. If parsing
    // throws, the assignment never happens and the old list stays whole.
    data_ = ReadImageListData(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The slots held positions in the old list. Blend colour, drawing style and image type are not
    // part of data_ and keep their values.
    overlays_.fill(-1);
    Changed();
}

void TImageList::WriteData(QIODevice& stream) const {
    const std::string bytes = WriteImageListData(data_);
    stream.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A bitmap of 48 by 16 becomes 16 by 16. Null and already square bitmaps are left alone.
void SquareBitmap(TBitmapImage* bitmap) {
    if (!bitmap || bitmap->Width() == bitmap->Height())
        return;
    const int side = std::min(bitmap->Width(), bitmap->Height());
    bitmap->SetSize(side, side);
}

// ---- TMImageList --------------------------------------------------------------------------------

namespace {

using TRow = TMComponent::TMethodRow<TMImageList>;
using TArgs = TCacheList;

// Reads an argument as a number. The handlers below count their arguments from 1 and also use this
// to test an object reference for 0.
int I(const TArgs& a, int i) {
    return TMComponent::IntArg(a.GetItem(i));
}

// A bitmap wrapper argument, squared; a missing one raises.
TMBitmap& BitmapWrapper(const TArgs& a, int i) {
    auto* w = TMComponent::ObjectArgAs<TMBitmap>(a.GetItem(i));
    if (!w || !w->Picture())
        throw ETarvelUserError(S::kWrapperNoBitmapGiven);
    // Changes the picture of the wrapper passed in, not a copy.
    SquareBitmap(w->Picture());
    return *w;
}

// A mask wrapper argument, squared; 0 (or no bitmap) is no mask.
std::optional<TPixelImage> MaskArg(const TArgs& a, int i) {
    // Returns the mask's pixels by value. The handlers keep them in a local variable, so the
    // pointer passed to the list stays valid during the call.
    auto* w = TMComponent::ObjectArgAs<TMBitmap>(a.GetItem(i));
    if (!w || !w->Picture() || w->Picture()->Empty())
        return std::nullopt;
    SquareBitmap(w->Picture());
    return ToPixelImage(w->Picture()->Image());
}

TMIcon& IconWrapper(const TArgs& a, int i) {
    auto* w = TMComponent::ObjectArgAs<TMIcon>(a.GetItem(i));
    if (!w || !w->Picture())
        throw ETarvelUserError(S::kWrapperNoBitmapGiven);
    return *w;
}

TCanvasSurface& CanvasArg(const TArgs& a, int i) {
    auto* w = TMComponent::ObjectArgAs<TMCanvas>(a.GetItem(i));
    if (!w || !w->Surface())
        throw ETarvelUserError(S::kWrapperNoCanvas);
    return *w->Surface();
}

// A mask colour of the class library as 0xRRGGBB; the default colour is the bitmap's bottom-left
// pixel, as a bitmap's transparent colour is.
std::uint32_t MaskColor(int color, const TPixelImage& bitmap) {
    // An empty bitmap has no corner pixel to read, so black is used.
    if (color == TImageList::clDefault)
        return bitmap.Width > 0 && bitmap.Height > 0 ? bitmap.At(0, bitmap.Height - 1) & 0xFFFFFF : 0;
    // Drops the alpha byte, since Cut compares the colour with 24-bit pixels.
    return ToolColor(color).rgb() & 0xFFFFFF;
}

std::string Decimal(int n) {
    return std::to_string(n);
}

// Tries the two concrete wrapper types in turn; another graphic gives an empty string.
std::string DataOf(const TMGraphic& w) {
    if (auto* b = qobject_cast<const TMBitmap*>(&w))
        return b->Data().toStdString();
    if (auto* i = qobject_cast<const TMIcon*>(&w))
        return i->Data().toStdString();
    return {};
}

TPixelImage Pixels(const TMGraphic& w) {
    // Needs a wrapper with a picture, which BitmapWrapper has already checked.
    return ToPixelImage(w.Picture()->Image());
}

// Method table used by CallMethod. A handler gets the wrapper, the arguments, a text that none of
// these use, and the result. The array size must follow the number of rows: too small doesn't
// compile, too large leaves empty rows at the end.
const std::array<TRow, 18> kMethods = {{
    {"Add",
     [](TMImageList& w, const TArgs& a, std::string&, std::string& r) {
         TMBitmap& bitmap = BitmapWrapper(a, 1);
         const std::optional<TPixelImage> mask = MaskArg(a, 2);
         r = Decimal(w.List().Add(Pixels(bitmap), mask ? &*mask : nullptr));
         w.AppendBitmapName(DataOf(bitmap));
     }},
    {"AddIcon",
     [](TMImageList& w, const TArgs& a, std::string&, std::string& r) {
         // A reference of 0 means no icon and is skipped with an empty result, while a non-zero
         // one that leads to no icon raises in IconWrapper.
         if (I(a, 1) == 0)
             return;
         TMIcon& icon = IconWrapper(a, 1);
         r = Decimal(w.List().AddIcon(icon.Picture()->Image()));
         w.AppendBitmapName(DataOf(icon));
     }},
    {"AddImages",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 1) == 0)
             return;
         auto* other = TMComponent::ObjectArgAs<TMImageList>(a.GetItem(1));
         if (!other)
             throw ETarvelUserError(S::kWrapperNoBitmapGiven);
         // Read first: the other wrapper may be this one.
         const std::string names = other->Bitmap().toStdString();
         w.List().AddImages(other->List());
         if (!names.empty())
             w.AppendBitmapName(names);
     }},
    {"AddMasked",
     [](TMImageList& w, const TArgs& a, std::string&, std::string& r) {
         // The pixels are taken after squaring, and the default mask colour comes from them: for a
         // picture of 16 by 48 it is read from row 15, not row 47.
         const TPixelImage bitmap = Pixels(BitmapWrapper(a, 1));
         r = Decimal(w.List().AddMasked(bitmap, MaskColor(I(a, 2), bitmap)));
     }},
    {"Clear", [](TMImageList& w, const TArgs&, std::string&, std::string&) { w.List().Clear(); }},
    {"Delete", [](TMImageList& w, const TArgs& a, std::string&, std::string&) { w.List().Delete(I(a, 1)); }},
    {"Draw",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 1) != 0)
             w.List().Draw(CanvasArg(a, 1), I(a, 2), I(a, 3), I(a, 4), TextToBoolean(a.GetItem(5)));
     }},
    {"DrawOverlay",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 1) != 0)
             w.List().DrawOverlay(CanvasArg(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5));
     }},
    {"GetBitmap",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 2) == 0)
             return;
         // The picture isn't squared here, because the list paints over its present content and
         // then gives it the list's size.
         auto* bitmap = TMComponent::ObjectArgAs<TMBitmap>(a.GetItem(2));
         if (!bitmap || !bitmap->Picture())
             throw ETarvelUserError(S::kWrapperNoBitmapGiven);
         w.List().GetBitmap(I(a, 1), *bitmap->Picture());
     }},
    {"GetIcon",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 2) != 0)
             w.List().GetIcon(I(a, 1), *IconWrapper(a, 2).Picture());
     }},
    {"Insert",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         TMBitmap& bitmap = BitmapWrapper(a, 2);
         const std::optional<TPixelImage> mask = MaskArg(a, 3);
         w.List().Insert(I(a, 1), Pixels(bitmap), mask ? &*mask : nullptr);
     }},
    {"InsertIcon",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 2) != 0)
             w.List().InsertIcon(I(a, 1), IconWrapper(a, 2).Picture()->Image());
     }},
    {"InsertMasked",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 2) == 0)
             return;
         const TPixelImage bitmap = Pixels(BitmapWrapper(a, 2));
         w.List().InsertMasked(I(a, 1), bitmap, MaskColor(I(a, 3), bitmap));
     }},
    {"Move",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) { w.List().Move(I(a, 1), I(a, 2)); }},
    {"Overlay",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) { w.List().Overlay(I(a, 1), I(a, 2)); }},
    {"Replace",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         TMBitmap& bitmap = BitmapWrapper(a, 2);
         const std::optional<TPixelImage> mask = MaskArg(a, 3);
         w.List().Replace(I(a, 1), Pixels(bitmap), mask ? &*mask : nullptr);
     }},
    {"ReplaceIcon",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         if (I(a, 2) != 0)
             w.List().ReplaceIcon(I(a, 1), IconWrapper(a, 2).Picture()->Image());
     }},
    {"ReplaceMasked",
     [](TMImageList& w, const TArgs& a, std::string&, std::string&) {
         const TPixelImage bitmap = Pixels(BitmapWrapper(a, 2));
         w.List().ReplaceMasked(I(a, 1), bitmap, MaskColor(I(a, 3), bitmap));
     }},
}};

} // namespace

TMImageList::TMImageList(QObject* owner) : TMComponent(owner), list_(new TOpenImageList(this)) {
    SetWrapperTag(list_, this);
    SetWrappedComponent(list_);
}

TMImageList::~TMImageList() {
    // The list still exists at this point: as a child it is deleted later, by the QObject
    // destructor.
    StartDestroy();
}

void TMImageList::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    // Handlers without a return value leave the result alone, so it must not still hold an earlier
    // one.
    Result.clear();
    // A name that isn't in the table is left to the base class.
    if (!RunMethod<TMImageList>(*this, kMethods, MethodName, Args, Result))
        TMComponent::CallMethod(MethodName, Args, Result);
}

void TMImageList::HookEvents() {
    TMComponent::HookEvents();
    // Hooking again must not take our own handler for the previous one.
    if (hooked_)
        return;
    hooked_ = true;
    // The handler already present is kept and called after the server event, so hooking adds to it
    // rather than replacing it.
    previous_ = list_->OnChange;
    // A guarded pointer, because the event may destroy the wrapper; that is why self is tested
    // again after RaiseEvent.
    QPointer<TMImageList> self(this);
    list_->OnChange = [self](QObject*) {
        if (!self || self->Destroying())
            return;
        self->RaiseEvent("OnChange", {});
        if (self && self->previous_) {
            // Copied to a local, so the call doesn't depend on a member of a wrapper that may go
            // away while it runs.
            TNotifyEvent previous = self->previous_;
            previous(self->list_);
        }
    };
}

QByteArray TMImageList::DrawingStyle() const {
    return QByteArray::fromStdString(EnumIdentifier("TDrawingStyle", list_->DrawingStyle()));
}

void TMImageList::SetDrawingStyle(const QByteArray& v) {
    // A name that EnumOrdinal doesn't know leaves the style as it was. SetImageType works the same
    // way.
    if (auto n = EnumOrdinal("TDrawingStyle", v.toStdString()))
        list_->SetDrawingStyle(*n);
}

QByteArray TMImageList::ImageType() const {
    return QByteArray::fromStdString(EnumIdentifier("TImageType", list_->ImageType()));
}

void TMImageList::SetImageType(const QByteArray& v) {
    if (auto n = EnumOrdinal("TImageType", v.toStdString()))
        list_->SetImageType(*n);
}

void TMImageList::SetBitmap(const QByteArray& value) {
    // The names are stored even when no project or connection is set; in that case no picture is
    // loaded.
    bitmap_ = value.toStdString();
    if (ProjectName().empty() || !Connection())
        return;
    // The images already in the list stay.
    for (const std::string& name : SplitCommaText(bitmap_))
        AddProjectPicture(name);
}

// Fetches one picture and adds it by its file extension. The caller must have checked the
// connection. A missing or unreadable picture shows a message and returns, so SetBitmap goes on
// with the next name.
void TMImageList::AddProjectPicture(const std::string& name) {
    TMConnect& cc = *Connection();
    // The BLOB is looked up under project and picture name: "Demo" and "open.bmp" give
    // "Demo.open.bmp".
    const std::optional<std::int64_t> n = NamedBlobNumber(cc, ProjectName() + "." + name);
    // The upper bound protects the narrowing to int for ReadBlob below.
    if (!n || *n <= 0 || *n > std::numeric_limits<int>::max()) {
        ShowMessageDlg(Format(S::kImageListBitmapAbsent, {name}), mbOK, TMsgDlgType::mtInformation);
        return;
    }
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // Stays false both when ReadBlob throws and when it returns a negative value, so the two cases
    // share one message.
    bool read = false;
    try {
        read = TBlobTransfer(cc).ReadBlob(static_cast<int>(*n), memory) >= 0;
    } catch (const std::exception&) {
    }
    // A BLOB held locked past its time-out is as unreadable as one that failed.
    if (!read) {
        ShowMessageDlg(Format(S::kImageListBlobUnreadable, {name, ProjectName()}), mbOK,
                       TMsgDlgType::mtCustom);
        return;
    }
    // Writing left the position at the end of the buffer; without the rewind readAll would return
    // nothing.
    memory.seek(0);
    const QByteArray bytes = memory.readAll();
    const std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The last dot counts, so "a.b.ico" is an icon. A name without a dot, or with an extension
    // other than ICO or BMP, adds nothing.
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : Upper(name.substr(dot + 1));
    if (ext == "ICO") {
        TIconImage icon;
        icon.LoadFromBytes(data);
        list_->AddIcon(icon.Image());
    } else if (ext == "BMP") {
        TBitmapImage bitmap;
        bitmap.LoadFromBytes(data);
        // Squared as the bitmap arguments of the methods are, and before the mask colour is picked
        // from the bottom-left pixel.
        SquareBitmap(&bitmap);
        const TPixelImage pixels = ToPixelImage(bitmap.Image());
        if (list_->Masked())
            list_->AddMasked(pixels, MaskColor(TImageList::clDefault, pixels));
        else
            list_->Add(pixels, nullptr);
    }
}

void TMImageList::SetStreamBitmap(const QByteArray& value) {
    // The reference is kept even without a connection, so the property reads back what was set.
    streamBitmap_ = value.toStdString();
    if (!Connection())
        return;
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    TBlobTransfer(*Connection()).ReadStreamObject(streamBitmap_, memory);
    // ReadData reads from the current position, so the buffer is rewound first. An empty object
    // leaves the list as it is.
    memory.seek(0);
    if (memory.size() > 0)
        list_->ReadData(memory);
}

} // namespace fenrik
