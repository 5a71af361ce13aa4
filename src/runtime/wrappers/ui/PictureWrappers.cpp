/*
 * Converts pictures between memory, file bytes, the clipboard and server BLOBs, and lets callers
 * work on them by method name. A call is looked up in the table of the wrapper's own class first
 * and then passed to the base class. New pixels reach a picture through SetImage, whose call to
 * Changed sets Modified and runs OnChange. The wrappers put their own handler there, after
 * remembering the one it replaces. A wrapper holds its picture by QPointer and deletes it only
 * when it made the picture itself.
 */
#include "runtime/wrappers/ui/PictureWrappers.h"

#include "designer/BitmapFile.h"
#include "designer/Pictures.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/wrappers/Strings.h"
#include "serverlink/Blob.h"
#include "serverlink/Connection.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/ServerText.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

#include <array>
#include <cstring>

namespace fenrik {

namespace S = text;

namespace {

// One flag for every picture wrapper: a change reported is not reported again from inside.
bool reportingChange = false;

} // namespace

// Alpha is dropped, not blended: the last conversion makes each pixel opaque and keeps its colour.
// A zero width or height gives a null image.
QImage ToQImage(const TPixelImage& p) {
    QImage image(p.Width, p.Height, QImage::Format_ARGB32);
    // Row by row, so the copy does not depend on how QImage pads its lines.
    for (int y = 0; y < p.Height; ++y)
        std::memcpy(image.scanLine(y), p.Pixels.data() + static_cast<std::size_t>(y) * p.Width,
                    static_cast<std::size_t>(p.Width) * 4);
    return image.convertToFormat(QImage::Format_RGB32);
}

TPixelImage ToPixelImage(const QImage& source) {
    // The conversion guarantees four bytes a pixel, which the row copies below count on.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    TPixelImage p(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(p.Pixels.data() + static_cast<std::size_t>(y) * p.Width, image.constScanLine(y),
                    static_cast<std::size_t>(p.Width) * 4);
    return p;
}

namespace {

std::string ReadAll(QIODevice& device) {
    // Writing left the position at the end, where readAll would return nothing.
    device.seek(0);
    return device.readAll().toStdString();
}

std::string ReadClientFile(const std::string& fileName) {
    QFile file(ToQString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(Format(S::kLineListCannotOpen, {fileName}));
    return file.readAll().toStdString();
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed save
// leaves an existing file as it was.
void WriteClientFile(const std::string& fileName, const std::string& bytes) {
    QSaveFile file(ToQString(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw ETarvelUserError(Format(S::kLineListCannotOpen, {fileName}));
    // The result need not be tested here: QSaveFile remembers a write error and commit then
    // returns false.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!file.commit())
        throw ETarvelUserError(Format(S::kLineListCannotSave, {fileName}));
}

// The ^BLOB("NAMES") node of a name, with the name as a literal.
std::string NamesNode(const std::string& name) {
    return Format("^BLOB(\"NAMES\",%s)", {ServerValueLiteral(name)});
}

} // namespace

// With a header, byte 0 is the length of the class name. For 7, "TBitmap", 2 0 0 0 and two picture
// bytes, n is 7, the size is read at offset 8 and the picture starts at offset 12. When no listed
// name matches, the size is read from offset 0 and the class is TBitmap.
std::string StreamDataAsBitmap(std::string_view bytes) {
    // Left is the name as the stream spells it, compared with regard to case; right is the name
    // handed to SaveGraphicAsBitmap. They differ for the metafile.
    static constexpr std::array<std::pair<const char*, const char*>, 4> kClasses = {{
        {"TJPEGImage", "TJPEGImage"},
        {"TGIFImage", "TGIFImage"},
        {"TMetaFile", "TMetafile"},
        {"TBitmap", "TBitmap"},
    }};
    std::size_t pos = 0;
    std::string graphicClass = "TBitmap";
    if (!bytes.empty()) {
        const std::size_t n = static_cast<unsigned char>(bytes[0]);
        // A length that runs past the data cannot be a header, so the first byte is then taken as
        // part of the size.
        if (1 + n <= bytes.size())
            for (const auto& [name, cls] : kClasses)
                if (bytes.substr(1, n) == name) {
                    graphicClass = cls;
                    pos = 1 + n;
                }
    }
    // Four bytes must be left for the size, so after a "TBitmap" header the data needs at least 12
    // bytes.
    if (bytes.size() < pos + 4)
        return {};
    std::uint32_t size = 0;
    // The lowest byte comes first, so the loop starts at the highest: 10 01 00 00 in hex gives 0,
    // 0, 1 and then 0x110, which is 272.
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(i)]);
    pos += 4;
    // A size beyond the data takes what is there.
    const std::string_view picture = bytes.substr(pos, std::min<std::size_t>(size, bytes.size() - pos));
    std::string bitmap;
    SaveGraphicAsBitmap(graphicClass, picture, bitmap);
    return bitmap;
}

// ---- Pictures -----------------------------------------------------------------------------------

TBitmapImage::TBitmapImage(QObject* parent) : QObject(parent), canvas_(new TCanvasSurface(this)) {}

// The old picture stays at the top left. Going from 40x30 to 60x20 keeps its upper 20 rows and
// adds 20 white columns on the right. Negative sizes count as 0.
void TBitmapImage::SetSize(int width, int height) {
    QImage resized(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!Image().isNull()) {
        // The painter ends with this block, so drawing is finished before SetImage takes the
        // result.
        QPainter p(&resized);
        p.drawImage(0, 0, Image());
    }
    SetImage(resized);
}

// SetSize, Assign and the loaders all come through here, which keeps the pixels in RGB32 and
// reports each replacement.
void TBitmapImage::SetImage(const QImage& image) {
    Image() = image.convertToFormat(QImage::Format_RGB32);
    Changed();
}

// Copies pixels only; flags such as Transparent and Monochrome keep their values. Assigning a
// picture to itself reports no change.
void TBitmapImage::Assign(const TBitmapImage& other) {
    if (&other != this)
        SetImage(other.Image());
}

void TBitmapImage::Changed() {
    Modified = true;
    if (OnChange) {
        // Runs a copy, so a handler that replaces OnChange does not destroy itself while it is
        // running.
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

std::string TBitmapImage::SaveToBytes() const {
    const QImage& image = canvas_->Image();
    return image.isNull() ? std::string() : WriteBitmapFile(ToPixelImage(image));
}

void TBitmapImage::LoadFromBytes(std::string_view bytes) {
    // The bytes are decoded completely before SetImage is called, so an exception from the reader
    // leaves the old picture in place.
    SetImage(ToQImage(ReadBitmapFile(bytes)));
}

std::string TIconImage::SaveToBytes() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes icons through an image format plugin; where that is missing, write returns false
    // and the error below is raised.
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(Image()))
        throw ETarvelUserError(S::kWrapperIconNotWritten);
    return bytes.toStdString();
}

void TIconImage::LoadFromBytes(std::string_view bytes) {
    SetImage(ToQImage(ReadIconPicture(bytes, kIconSize, kIconSize)));
}

// ---- TMGraphic ----------------------------------------------------------------------------------

namespace {

using TGraphicRow = TMComponent::TMethodRow<TMGraphic>;
// Item 1 of the argument list is the first argument. No row sets a result, so it stays empty as
// CallMethod left it.
const std::array<TGraphicRow, 5> kGraphicMethods = {{
    {"Assign", [](TMGraphic& w, const TCacheList& a, std::string&,
                  std::string&) { w.Assign(TMComponent::ObjectArg(a.GetItem(1))); }},
    {"LoadFromFile",
     [](TMGraphic& w, const TCacheList& a, std::string&, std::string&) {
         // Tested before the file is read, so a missing picture is reported rather than a file
         // error.
         if (!w.Picture())
             throw ETarvelUserError(S::kWrapperNoPicture);
         w.Picture()->LoadFromBytes(ReadClientFile(a.GetItem(1)));
     }},
    {"SaveToFile",
     [](TMGraphic& w, const TCacheList& a, std::string&, std::string&) {
         if (!w.Picture())
             throw ETarvelUserError(S::kWrapperNoPicture);
         // The bytes are made before WriteClientFile starts, so a picture that cannot be encoded
         // leaves the file untouched.
         WriteClientFile(a.GetItem(1), w.Picture()->SaveToBytes());
     }},
    {"SaveToBlob",
     [](TMGraphic& w, const TCacheList& a, std::string&, std::string&) { w.SaveToBlob(a.GetItem(1)); }},
    {"LoadFromBlob",
     [](TMGraphic& w, const TCacheList& a, std::string&, std::string&) { w.LoadFromBlob(a.GetItem(1)); }},
}};

} // namespace

TMGraphic::TMGraphic(QObject* owner) : TMComponent(owner) {}

// Deletes no picture, since this class only holds one given to Attach. TMBitmap and TMIcon make
// their own and delete it in their destructors.
TMGraphic::~TMGraphic() {
    StartDestroy();
}

// The QPointer becomes null when the picture is destroyed elsewhere, so that case raises the same
// error as never having had one.
TBitmapImage& TMGraphic::RequirePicture() const {
    if (!picture_)
        throw ETarvelUserError(S::kWrapperNoPicture);
    return *picture_;
}

TMConnect& TMGraphic::RequireConnection() const {
    if (!Connection())
        throw EMConnectError(TConnectError::ceNotConnected);
    return *Connection();
}

void TMGraphic::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (!RunMethod<TMGraphic>(*this, kGraphicMethods, MethodName, Args, Result))
        TMComponent::CallMethod(MethodName, Args, Result);
}

// The picture must be set first, because HookEvents reads its current handler.
void TMGraphic::Attach(TBitmapImage* picture) {
    picture_ = picture;
    HookEvents();
}

void TMGraphic::HookEvents() {
    TMComponent::HookEvents();
    // Remembers the handler once for a picture. A second pass would find our own handler in
    // OnChange and lose the one that was there before.
    if (picture_ && picture_ != hooked_) {
        previous_ = picture_->OnChange;
        hooked_ = picture_;
    }
}

void TMGraphic::HookPicture() {
    if (!picture_)
        return;
    // The picture can outlive the wrapper, so the handler holds a guarded pointer and does nothing
    // once the wrapper is gone.
    QPointer<TMGraphic> self(this);
    picture_->OnChange = [self](QObject*) {
        if (!self || reportingChange)
            return;
        reportingChange = true;
        try {
            self->RaiseEvent("OnChange", {});
            // RaiseEvent may run code that deletes the wrapper or the picture, so both are tested
            // again.
            if (self && self->previous_ && self->picture_) {
                TNotifyEvent previous = self->previous_;
                previous(self->picture_.data());
            }
        } catch (...) {
            // Without this reset, one failing handler would stop change reports from every wrapper
            // for good.
            reportingChange = false;
            throw;
        }
        reportingChange = false;
    };
}

// Takes a picture or another wrapper, whose picture is then used. Other objects, null and a
// wrapper without a picture are ignored, even when this wrapper has no picture either.
void TMGraphic::Assign(QObject* source) {
    TBitmapImage* from = qobject_cast<TBitmapImage*>(source);
    if (auto* wrapper = qobject_cast<TMGraphic*>(source))
        from = wrapper->Picture();
    if (from)
        RequirePicture().Assign(*from);
}

void TMGraphic::SaveToBlob(const std::string& name) {
    TBitmapImage& picture = RequirePicture();
    TMConnect& cc = RequireConnection();
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // Encoded before the first server call, so a picture that cannot be encoded registers no name.
    const std::string bytes = picture.SaveToBytes();
    memory.write(bytes.data(), static_cast<qint64>(bytes.size()));
    memory.seek(0);
    TBlobTransfer blobs(cc);
    // A name not yet registered gives 0 and gets a new BLOB; a registered one keeps its number and
    // its BLOB is written again.
    int n = IntArg(cc.GetValue(Format("$g(%s,0)", {NamesNode(name)})));
    if (n == 0) {
        n = blobs.CreateBlob("Resources");
        // Registering BLOB 0 would lead the name nowhere.
        if (n == 0)
            throw ETarvelUserError(Format(S::kBlobKindNotCreated, {std::string("Resources")}));
    }
    // The name is registered before the data is written. If the write then fails, the next save
    // under this name finds the same number.
    cc.SetValue(NamesNode(name), std::to_string(n));
    if (blobs.WriteBlob(n, memory) < 0)
        throw ETarvelUserError(Format(S::kBlobWriteLocked, {std::int64_t{n}}));
}

void TMGraphic::LoadFromBlob(const std::string& name) {
    TBitmapImage& picture = RequirePicture();
    TMConnect& cc = RequireConnection();
    const int n = IntArg(cc.GetValue(Format("$g(%s,0)", {NamesNode(name)})));
    // An unregistered name leaves the picture as it is, without an error; so does an empty BLOB
    // further down.
    if (n == 0)
        return;
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    if (TBlobTransfer(cc).ReadBlob(n, memory) < 0)
        throw ETarvelUserError(Format(S::kWrapperBlobReadLocked, {std::int64_t{n}}));
    const std::string bytes = ReadAll(memory);
    if (!bytes.empty())
        picture.LoadFromBytes(bytes);
}

// Fills gaps only: a project name or connection already set here wins over the owner's. SetData
// calls this before it tests them.
void TMGraphic::TakeOwnersLink() {
    auto* owner = qobject_cast<TMComponent*>(Owner());
    if (!owner)
        return;
    if (ProjectName().empty())
        SetProjectName(owner->ProjectName());
    if (!Connection())
        SetConnection(owner->Connection());
}

// Goes through SetSize, so the content is kept, new area is white and OnChange runs even when the
// height is the same.
void TMGraphic::SetHeight(int v) {
    if (picture_)
        picture_->SetSize(picture_->Width(), v);
}
void TMGraphic::SetWidth(int v) {
    if (picture_)
        picture_->SetSize(v, picture_->Height());
}
// Sets the flag alone and reports nothing, so a caller can clear it after a save.
void TMGraphic::SetModified(bool v) {
    if (picture_)
        picture_->Modified = v;
}
void TMGraphic::SetPaletteModified(bool v) {
    if (picture_)
        picture_->PaletteModified = v;
}
void TMGraphic::SetTransparent(bool v) {
    // Only a real difference is reported, and Changed then marks the picture as modified too.
    if (picture_ && picture_->Transparent != v) {
        picture_->Transparent = v;
        picture_->Changed();
    }
}

// ---- Project pictures and stream data -------------------------------------------------------------

namespace {

// The project's picture of that name into the picture; false when nothing was loaded.
bool LoadProjectPicture(TMConnect& cc, const std::string& project, const std::string& name,
                        TBitmapImage& picture) {
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // The lookup name joins project and picture: LOGO in project DEMO is read as DEMO.LOGO.
    TBlobTransfer blobs(cc);
    // No BLOB under that name is nothing to load (never BLOB 0).
    if (ReadNamedBlob(blobs, Format("%s.%s", {project, name}), memory) <= 0)
        return false;
    const std::string bytes = ReadAll(memory);
    if (bytes.empty())
        return false;
    picture.LoadFromBytes(bytes);
    return true;
}

// Both callers take an empty result as nothing to load.
std::string StreamObjectBytes(TMConnect& cc, const std::string& reference) {
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    TBlobTransfer(cc).ReadStreamObject(reference, memory);
    return ReadAll(memory);
}

using TBitmapRow = TMComponent::TMethodRow<TMBitmap>;

// Same test as RequirePicture, which is protected and so out of reach of the table's functions.
TBitmapImage& B(TMBitmap& w) {
    if (!w.Picture())
        throw ETarvelUserError(S::kWrapperNoPicture);
    return *w.Picture();
}

// Rows that only call B still raise the error for a missing picture.
const std::array<TBitmapRow, 8> kBitmapMethods = {{
    {"SaveToClipboard", [](TMBitmap& w, const TCacheList&, std::string&,
                           std::string&) { QGuiApplication::clipboard()->setImage(B(w).Image()); }},
    {"LoadFromClipboard",
     [](TMBitmap& w, const TCacheList&, std::string&, std::string&) {
         const QImage image = QGuiApplication::clipboard()->image();
         if (image.isNull())
             throw ETarvelUserError(S::kWrapperClipboardNoBitmap);
         B(w).SetImage(image);
     }},
    // Dormant and freed image data are Windows memory states: the picture stays as it is.
    {"Dormant", [](TMBitmap& w, const TCacheList&, std::string&, std::string&) { B(w); }},
    {"FreeImage", [](TMBitmap& w, const TCacheList&, std::string&, std::string&) { B(w); }},
    {"Mask",
     [](TMBitmap& w, const TCacheList& a, std::string&, std::string&) {
         TBitmapImage& bitmap = B(w);
         // Shares the pixels until scanLine detaches it, so the picture itself stays unchanged
         // until SetImage.
         QImage image = bitmap.Image();
         // Alpha is forced to 255 here and in the comparison, so only the colour counts. If the
         // argument gives red, 0xFFFF0000, red pixels turn white and all others black.
         const QRgb transparent = ToolColor(TMComponent::IntArg(a.GetItem(1))).rgb() | 0xFF000000u;
         for (int y = 0; y < image.height(); ++y) {
             auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
             for (int x = 0; x < image.width(); ++x)
                 line[x] = (line[x] | 0xFF000000u) == transparent ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
         }
         // Set before SetImage, because that runs OnChange and handlers should already see the
         // flag.
         bitmap.Monochrome = true;
         bitmap.SetImage(image);
     }},
    // Bitmap, mask and palette handles have no meaning here.
    {"ReleaseHandle", [](TMBitmap&, const TCacheList&, std::string&, std::string& r) { r = "0"; }},
    {"ReleaseMaskHandle", [](TMBitmap&, const TCacheList&, std::string&, std::string& r) { r = "0"; }},
    {"ReleasePalette", [](TMBitmap&, const TCacheList&, std::string&, std::string& r) { r = "0"; }},
}};

} // namespace

// ---- TMBitmap -----------------------------------------------------------------------------------

TMBitmap::TMBitmap(QObject* owner) : TMGraphic(owner), canvas_(CreateWrapper<TMCanvas>(this)) {
    // Made without a parent, so the destructor has to delete it. The canvas wrapper is tied to
    // this picture's own surface, and drawing on it changes the pixels Image returns.
    picture_ = new TBitmapImage;
    canvas_->Attach(&picture_->Canvas());
}

TMBitmap::~TMBitmap() {
    StartDestroy();
    // An attached picture belongs to someone else and is left alone.
    if (!attached_)
        delete picture_.data();
}

void TMBitmap::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (!RunMethod<TMBitmap>(*this, kBitmapMethods, MethodName, Args, Result))
        TMGraphic::CallMethod(MethodName, Args, Result);
}

void TMBitmap::Attach(TBitmapImage* bitmap) {
    const bool wasAttached = attached_;
    AttachOwned(picture_, attached_, bitmap);
    // When the own picture gives way to an attached one, the canvas wrapper must move to the new
    // surface or it would go on pointing at the old picture's.
    if (!wasAttached && attached_ && canvas_)
        canvas_->Attach(&picture_->Canvas());
    HookEvents();
}

void TMBitmap::HookEvents() {
    // Must come first: it remembers the picture's handler, which HookPicture then overwrites.
    TMGraphic::HookEvents();
    HookPicture();
}

void TMBitmap::SetData(const QByteArray& value) {
    // Kept even when nothing can be loaded, so Data reads back what was set.
    data_ = value.toStdString();
    TakeOwnersLink();
    if (ProjectName().empty() || !Connection() || !picture_)
        return;
    LoadProjectPicture(*Connection(), ProjectName(), data_, *picture_);
}

void TMBitmap::SetStreamData(const QByteArray& value) {
    streamData_ = value.toStdString();
    // Needs no project name, only a connection already set on this wrapper.
    if (!Connection() || !picture_)
        return;
    const std::string bitmap = StreamDataAsBitmap(StreamObjectBytes(*Connection(), streamData_));
    if (!bitmap.empty())
        picture_->LoadFromBytes(bitmap);
}

void TMBitmap::SetIgnorePalette(bool v) {
    if (picture_)
        picture_->IgnorePalette = v;
}
// Sets the flag only; the pixels are not converted.
void TMBitmap::SetMonochrome(bool v) {
    if (picture_)
        picture_->Monochrome = v;
}
void TMBitmap::SetTransparentColor(int v) {
    if (picture_)
        picture_->TransparentColor = v;
}
// Without a picture this gives the name of ordinal 0.
QByteArray TMBitmap::TransparentMode() const {
    return QByteArray::fromStdString(
        EnumIdentifier("TTransparentMode", picture_ ? picture_->TransparentMode : 0));
}
void TMBitmap::SetTransparentMode(const QByteArray& v) {
    if (auto n = EnumOrdinal("TTransparentMode", v.toStdString()); n && picture_)
        picture_->TransparentMode = *n;
}

// ---- TMIcon -------------------------------------------------------------------------------------

TMIcon::TMIcon(QObject* owner) : TMGraphic(owner) {
    // An icon picture overrides the byte conversions, so the inherited file and BLOB methods read
    // and write icon data.
    picture_ = new TIconImage;
}

TMIcon::~TMIcon() {
    StartDestroy();
    if (!attached_)
        delete picture_.data();
}

void TMIcon::CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) {
    Result.clear();
    if (MethodName != "ReleaseHandle") {
        TMGraphic::CallMethod(MethodName, Args, Result);
        return;
    }
    // Icon handles have no meaning here.
    Guard(MethodName, Result, [&] { Result = "0"; });
}

void TMIcon::Attach(TBitmapImage* icon) {
    AttachOwned(picture_, attached_, icon);
    HookEvents();
}

void TMIcon::HookEvents() {
    TMGraphic::HookEvents();
    HookPicture();
}

void TMIcon::SetData(const QByteArray& value) {
    data_ = value.toStdString();
    TakeOwnersLink();
    if (ProjectName().empty() || !Connection() || !picture_)
        return;
    // The form's icon is touched only when a picture was really loaded.
    if (LoadProjectPicture(*Connection(), ProjectName(), data_, *picture_))
        ShowAsFormIcon();
}

void TMIcon::SetStreamData(const QByteArray& value) {
    streamData_ = value.toStdString();
    if (!Connection() || !picture_)
        return;
    // Unlike for bitmaps, these bytes are icon data as they stand, with no class name or size to
    // strip.
    const std::string bytes = StreamObjectBytes(*Connection(), streamData_);
    if (bytes.empty())
        return;
    picture_->LoadFromBytes(bytes);
    ShowAsFormIcon();
}

// Acts only when the owner wraps a top-level widget. The form gets a copy of the pixels, so later
// edits do not show there until the next load.
void TMIcon::ShowAsFormIcon() {
    auto* owner = qobject_cast<TMComponent*>(Owner());
    auto* form = owner ? qobject_cast<QWidget*>(owner->WrappedComponent()) : nullptr;
    if (form && form->isWindow() && picture_)
        form->setWindowIcon(QIcon(QPixmap::fromImage(picture_->Image())));
}

} // namespace fenrik
