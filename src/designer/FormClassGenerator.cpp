/*
 * Turns a form's design text into class members in two phases. Walk parses the text and collects
 * code lines, controls, handlers and streams in a TGeneratedForm; Apply then writes that result
 * into the class, reusing members that exist. Generate runs the two in turn, so a failed walk ends
 * the run before Apply starts. UpgradeDesign puts a conversion in front: TUpgrade replaces names
 * of stored streams by the bytes themselves, and the rewritten text then takes the same path.
 * FText and FLines hold the same design and have to be changed together.
 */
#include "designer/FormClassGenerator.h"

#include "classmodel/CacheClass.h"
#include "classmodel/Strings.h"
#include "designer/BinaryForm.h"
#include "designer/DesignText.h"
#include "designer/EventMethods.h"
#include "designer/ImageListData.h"
#include "designer/PaletteClasses.h"
#include "designer/Pictures.h"
#include "designer/Strings.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ServerText.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>

namespace fenrik {

namespace {

// ---- members ---------------------------------------------------------------------------------

TCacheMethod& TakeMethod(TCacheClass& cls, const std::string& name) {
    // An existing method is reused, not rebuilt, so whatever the caller does not assign keeps its
    // earlier value. The same holds for TakeProperty.
    const int at = cls.IndexOfMethod(name);
    return at >= 0 ? cls.Methods[at] : cls.AddMethod(name);
}

TCacheProperty& TakeProperty(TCacheClass& cls, const std::string& name) {
    const int at = cls.IndexOfProperty(name);
    return at >= 0 ? cls.Properties[at] : cls.AddProperty(name);
}

void SetReturnType(TCacheMethod& m, const std::string& type) {
    m.ReturnType = type;
    // The flag follows the text, so an empty type means a method without a return type.
    m.HasReturnType = !type.empty();
    m.ReturnKind = TypeKindOf(type);
}

void SetType(TCacheProperty& p, const std::string& type) {
    p.Type = type;
    p.TypeKind = TypeKindOf(type);
}

// LoadResources reads each stream's hex text back from the stored design, from its start position
// up to the "}".
TStringList LoadResourcesCode(const TCacheClass& cls, const TGeneratedForm& form, int version) {
    TStringList code;
    // Without streams the method is still written, with just a quit, so code left from an earlier
    // design with pictures is replaced.
    if (form.Streams.empty()) {
        code.push_back(text::kLineQuit);
        return code;
    }
    code.assign(std::begin(text::kLoadResourcesHead), std::end(text::kLoadResourcesHead));
    code.push_back(Format(text::kLoadResourcesOpen, {DoubleQuotes(QualifyClassName(cls.Name, version, {})),
                                                     std::string(text::kDesignMethodName)}));
    code.emplace_back();
    for (const TGeneratedForm::TStream& s : form.Streams) {
        code.push_back(Format(text::kLoadResourcesStream, {s.Name}));
        code.push_back(text::kLoadResourcesNewStream);
        // The start position goes into the code as a fixed number, so the method fits the design
        // text it was generated from and has to be generated again when that text changes.
        code.push_back(Format(text::kLoadResourcesMoveTo, {static_cast<std::int64_t>(s.StartPos)}));
        code.insert(code.end(), std::begin(text::kLoadResourcesLoop), std::end(text::kLoadResourcesLoop));
        code.push_back(Format(text::kLoadResourcesSetAt, {DoubleQuotes(s.Name)}));
        code.emplace_back();
    }
    code.push_back(text::kLineQuit);
    return code;
}

// ---- the upgrade of older designs --------------------------------------------------------------

const TStreamItem* FindStream(const TCacheClass& cls, const std::string& name) {
    for (int i = 0; i < cls.StreamItems.Count(); ++i)
        if (SameText(cls.StreamItems[i].Name, name))
            return &cls.StreamItems[i];
    return nullptr;
}

std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // The last dot counts and the result is upper case: "logo.old.gif" gives "GIF", and a name
    // without a dot gives an empty string.
    return dot == std::string::npos ? std::string() : Upper(std::string_view(name).substr(dot + 1));
}

bool IsBitmapFile(std::string_view bytes) {
    return bytes.starts_with("BM");
}

// The graphic class of a picture named by an older design: from the file's extension, except that
// a picture kept as bitmap file data (as projects keep JPEG and GIF pictures) is a bitmap.
std::string GraphicClassOf(const std::string& name, std::string_view bytes) {
    // The content is asked before the name: "photo.jpg" whose bytes begin with "BM" is written as
    // a bitmap, since a reader picks its decoder by the class name stored with the data.
    if (IsBitmapFile(bytes))
        return text::kBitmapClass;
    const std::string ext = Extension(name);
    if (ext == "BMP")
        return text::kBitmapClass;
    if (ext == "GIF")
        return text::kGifClass;
    if (ext == "JPG" || ext == "JPEG")
        return text::kJpegClass;
    if (ext == "WMF" || ext == "EMF")
        return text::kMetafileClassUpgrade;
    // Other extensions, ICO among them, give no class, and Property then leaves the picture out of
    // the design.
    return {};
}

std::string Hex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes)
        out += ByteToHex(static_cast<std::uint8_t>(b));
    return out;
}

std::vector<std::string> HexLines(const std::string& bytes) {
    // The byte array refers to the caller's string without copying it, so the string has to
    // outlive the buffer; both end with this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    std::vector<std::string> lines;
    StreamToHexLines(buffer, lines, 20);
    return lines;
}

// Walks the parsed design and changes its properties in place, taking the bytes from the class's
// named streams. It keeps a reference to the class, so it has to run while those streams are still
// there, before Apply clears them.
class TUpgrade {
public:
    TUpgrade(const TCacheClass& cls, const std::string& lineBreak) : FClass(cls), FBreak(lineBreak) {}
    std::vector<TGeneratorWarning> Warnings;

    void Object(TDesignObject& o) {
        // Properties stand one level deeper than their object, and Replace indents by this depth.
        const int depth = o.Depth() + 1;
        auto& props = o.MutableProperties();
        // The index moves on only when the property stays; after an erase the next property has
        // slid into the same place and must be looked at too.
        for (std::size_t i = 0; i < props.size();) {
            if (Property(o, props[i], depth))
                ++i;
            else
                props.erase(props.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Object(*o.Child(i));
    }

private:
    // False when the property is left out.
    bool Property(TDesignObject& o, TDesignProperty& p, int depth) {
        // Properties of the older format hold a stream's name as a string. A value of another
        // kind, such as binary data already in place, passes unchanged, so converting a current
        // design leaves its pictures alone.
        if (p.Value.Kind != TDesignValueKind::vkString)
            return true;
        const std::string& value = p.Value.Text;
        if (SameText(p.Name, text::kBitmapProperty))
            return ImageList(o, p, depth);
        if (SameText(p.Name, text::kIconData) || SameText(p.Name, text::kReportFormProperty)) {
            const std::string name = SameText(p.Name, text::kReportFormProperty)
                                         ? Format(text::kReportStreamName, {text::kReportStreamClass, value})
                                         : value;
            const TStreamItem* stream = Found(o, p, name);
            if (!stream)
                return false;
            Replace(p, depth, {}, stream->Stream);
            return true;
        }
        if (SameText(p.Name, text::kPictureData) || SameText(p.Name, text::kGlyphData) ||
            SameText(p.Name, text::kGlyphMaskData)) {
            const TStreamItem* stream = Found(o, p, value);
            if (!stream)
                return false;
            const std::string graphicClass = GraphicClassOf(value, stream->Stream);
            if (graphicClass.empty())
                return false;
            std::string header;
            // Picture data begins with the graphic class name behind a length byte, so a
            // seven-letter name starts with 07. Glyph data has no class name and begins with the
            // size.
            if (SameText(p.Name, text::kPictureData)) {
                header += static_cast<char>(graphicClass.size());
                header += graphicClass;
            }
            // The size follows as four bytes, lowest first: 300 bytes is 0x012C and is written 2C
            // 01 00 00.
            const auto size = static_cast<std::uint32_t>(stream->Stream.size());
            for (int i = 0; i < 4; ++i)
                header += static_cast<char>((size >> (8 * i)) & 0xFF);
            Replace(p, depth, header, stream->Stream);
            return true;
        }
        return true;
    }

    bool ImageList(TDesignObject& o, TDesignProperty& p, int depth) {
        TImageListData list;
        if (const TDesignValue* v = o.Value("Width"); v && v->Kind == TDesignValueKind::vkInteger)
            list.Width = static_cast<int>(v->Integer);
        if (const TDesignValue* v = o.Value("Height"); v && v->Kind == TDesignValueKind::vkInteger)
            list.Height = static_cast<int>(v->Integer);
        if (const TDesignValue* v = o.Value("AllocBy"); v && v->Kind == TDesignValueKind::vkInteger)
            list.Grow = static_cast<int>(v->Integer);
        // Any identifier except False counts as masked; without a stored value the default of
        // TImageListData stays.
        if (const TDesignValue* v = o.Value("Masked"); v && v->IsIdentLike())
            list.Masked = !SameText(v->Text, "False");
        // Both sizes must be positive and fit a signed 16-bit number; otherwise the whole property
        // is dropped before an image is read.
        if (list.Width <= 0 || list.Height <= 0 || list.Width > 0x7FFF || list.Height > 0x7FFF)
            return false;

        std::size_t start = 0;
        const std::string& names = p.Value.Text;
        while (start <= names.size()) {
            // With no further comma the end of the text closes the last name. For "a.bmp, b.ico"
            // the passes give "a.bmp" and, trimmed, "b.ico"; start then lies beyond the size and
            // the loop ends. Empty names between commas are skipped.
            const std::size_t comma = std::min(names.find(',', start), names.size());
            const std::string name(Trim(std::string_view(names).substr(start, comma - start)));
            start = comma + 1;
            if (name.empty())
                continue;
            const TStreamItem* stream = Found(o, p, name);
            // A missing image costs a warning and its own place, not the list: the images after it
            // move up by one index.
            if (!stream)
                continue;
            const std::string ext = Extension(name);
            // An icon file goes through the icon reader at the list's image size, but a stream
            // named .ico that holds bitmap file data is read as a bitmap.
            if (ext == "ICO" && !IsBitmapFile(stream->Stream))
                AddIconToImageList(list, ReadIconPicture(stream->Stream, list.Width, list.Height));
            else if (ext == "BMP" || IsBitmapFile(stream->Stream))
                AddBitmapToImageList(list, ReadBitmapFile(stream->Stream));
        }
        if (list.Images.empty())
            return false;
        Replace(p, depth, {}, WriteImageListData(list));
        return true;
    }

    const TStreamItem* Found(const TDesignObject& o, const TDesignProperty& p, const std::string& name) {
        const TStreamItem* stream = FindStream(FClass, name);
        if (!stream)
            Warnings.push_back(
                {Format(text::kImageNotFound, {name, o.Name(), p.Name}), text::kDesignMethodName});
        return stream;
    }

    // The property as "Name = {" with the header's hex on the same line, the data in lines of 20
    // hex digits and "}" after the last.
    void Replace(TDesignProperty& p, int depth, const std::string& header, const std::string& data) {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        std::string raw = indent + p.Name + " = {" + Hex(header) + FBreak;
        const std::vector<std::string> lines = HexLines(data);
        for (std::size_t i = 0; i < lines.size(); ++i)
            raw += indent + "  " + lines[i] + (i + 1 == lines.size() ? "}" : "") + FBreak;
        // The value and its text form are set together from the same header and data, so what the
        // generator reads and what the design text shows agree.
        p.Value = TDesignValue::FromBinary(header + data);
        p.Raw = std::move(raw);
        p.RawDepth = depth;
    }

    const TCacheClass& FClass;
    std::string FBreak;
};

} // namespace

// ---- the generator -------------------------------------------------------------------------------

TDFMAnalyzer::TDFMAnalyzer(std::string_view formStream, const TDFMAnalyzerOptions& options)
    : FOptions(options) {
    if (!FOptions.Registry)
        FOptions.Registry = &StreamRegistry();
    // A binary form is turned into text here, so the other methods deal with text alone.
    FText = options.StreamIsText ? std::string(formStream) : WriteDesignText(*ReadFormResource(formStream));
    FLines = SplitLines(FText);
}

std::string TDFMAnalyzer::GetFormClassName() const {
    if (FLines.empty())
        return {};
    // For "object Form1: TForm1" this gives "TForm1"; a first line without ": " gives an empty
    // name.
    const std::size_t colon = FLines.front().find(": ");
    if (colon == std::string::npos)
        return {};
    return std::string(Trim(std::string_view(FLines.front()).substr(colon + 2)));
}

void TDFMAnalyzer::GetReportNames(std::vector<std::string>& list) const {
    const auto design = ReadDesignText(FText);
    for (const TDesignObject* o : design->Objects()) {
        if (o->ClassName() != text::kReportClass)
            continue;
        const TDesignValue* v = o->Value(text::kReportFormProperty);
        if (v && v->Kind == TDesignValueKind::vkString)
            list.push_back(v->Text);
    }
}

TGeneratedForm TDFMAnalyzer::Walk(const std::string& text, const std::vector<std::string>& lines,
                                  TCacheClass& cls, bool createEventMethods) const {
    const auto design = ReadDesignText(text);
    TGeneratorSettings settings;
    settings.OptimizedInitialization = FOptions.OptimizedInitialization;
    settings.CreateEventMethods = createEventMethods;
    settings.ServerVersion = cls.ServerVersion;
    settings.Registry = FOptions.Registry;
    settings.Metadata = &TComponentMetadata::Instance();
    return WalkDesign(*design, lines, cls, settings);
}

void TDFMAnalyzer::Apply(TCacheClass& cls, const TGeneratedForm& form, bool createEventMethods) const {
    const int version = cls.ServerVersion;
    cls.ClearStreamItems();
    // Numbered page properties and continuation methods of an earlier run are removed first,
    // because a shorter design would leave stale ones behind. The sweep covers the numbers 1 to
    // 100.
    for (int i = 1; i <= 100; ++i) {
        const std::string page = Format(text::kNotebookPageProperty, {static_cast<std::int64_t>(i)});
        if (cls.IndexOfProperty(page) >= 0)
            cls.DeleteProperty(page);
        const std::string init = Format(text::kInitializationContinuation, {static_cast<std::int64_t>(i)});
        if (cls.IndexOfMethod(init) >= 0)
            cls.DeleteMethod(init);
    }

    TCacheMethod& init = TakeMethod(cls, text::kInitializationMethod);
    init.Code = form.Initialization;
    init.FormalSpec = text::kInitValueSpec;
    init.PublicList = text::kInitPublicList;

    TCacheMethod& destroy = TakeMethod(cls, text::kDestroyMethod);
    destroy.Code = form.DestroyLines;
    destroy.Code.push_back(text::kLineQuit);

    TCacheMethod& onNew = TakeMethod(cls, text::kOnNewMethod);
    onNew.FormalSpec = text::kInitValueSpec;
    SetReturnType(onNew, text::kStatusType);
    onNew.Code.assign(std::begin(text::kOnNewBody), std::end(text::kOnNewBody));

    // OnCreate is written only when the class lacks it, so code the user has put there survives
    // each run; Initialization, Destroy and %OnNew are overwritten.
    if (cls.IndexOfMethod(text::kOnCreateMethod) < 0) {
        TCacheMethod& onCreate = cls.AddMethod(text::kOnCreateMethod);
        onCreate.FormalSpec = text::kInitValueSpec;
        SetReturnType(onCreate, text::kStatusType);
        onCreate.Code = {text::kOnCreateBody};
    }

    TCacheProperty& staticControl = TakeProperty(cls, text::kStaticControlProperty);
    SetType(staticControl, NormalizeClassName(text::kStringServerClass, version));
    staticControl.MultiDimensional = true;
    TCacheProperty& formProperty = TakeProperty(cls, text::kFormProperty);
    SetType(formProperty, NormalizeClassName(text::kFormServerClass, version));
    formProperty.InitialExpression = text::kEmptyLiteral;

    for (const TGeneratedForm::TControl& c : form.Controls) {
        // A control that has become static no longer has a property of its own, so one from an
        // earlier run is deleted.
        if (c.Static) {
            if (cls.IndexOfProperty(c.Name) >= 0)
                cls.DeleteProperty(c.Name);
            continue;
        }
        TCacheProperty& p = TakeProperty(cls, c.Name);
        SetType(p, c.Type);
        p.InitialExpression = text::kEmptyLiteral;
    }

    for (const TGeneratedForm::THandler& h : form.Handlers) {
        // Without the event's type there is no signature to write, so the handler is passed over.
        // An existing method gets a new header above its user code; a missing one is created only
        // when the caller asked for it.
        if (!h.Event)
            continue;
        const int at = cls.IndexOfMethod(h.Name);
        if (at >= 0)
            RewriteEventMethodHeader(cls.Methods[at], *h.Event, *FOptions.Registry);
        else if (createEventMethods)
            CreateEventMethod(cls, h.Name, *h.Event, *FOptions.Registry);
    }

    AddDesignVersionProperty(cls);

    for (const TGeneratedForm::TStream& s : form.Streams)
        cls.AddStreamItem(s.Name, s.Bytes, s.StartPos, s.EndPos);
    TakeMethod(cls, text::kLoadResourcesMethod).Code = LoadResourcesCode(cls, form, version);
}

void TDFMAnalyzer::Generate(TCacheClass& cls, bool createEventMethods) {
    const TGeneratedForm form = Walk(FText, FLines, cls, createEventMethods);
    Apply(cls, form, createEventMethods);
    FWarnings = form.Warnings;
}

void TDFMAnalyzer::UpgradeDesign(TCacheClass& cls) {
    const auto design = ReadDesignText(FText);
    TUpgrade upgrade(cls, design->LineBreak());
    // The conversion has to come before the text is written and walked: the walk then sees the
    // pictures in place and its stream positions belong to the new text.
    upgrade.Object(*design->Root());
    std::string text = WriteDesignText(*design);
    std::vector<std::string> lines = SplitLines(text);

    const TGeneratedForm form = Walk(text, lines, cls, false);
    Apply(cls, form, false);
    // Apply has just filled Initialization; an upgraded class is left with it empty.
    TakeMethod(cls, text::kInitializationMethod).Code.clear();
    cls.Design = text;
    cls.HasDesign = true;
    cls.StoreDesignInMethod(cls.IsForm);
    // Apply has added the walk's streams to the class again. They are dropped because the new
    // design text carries the data itself.
    cls.ClearStreamItems();

    FText = std::move(text);
    FLines = std::move(lines);
    FWarnings = std::move(upgrade.Warnings);
}

void AddDesignVersionProperty(TCacheClass& cls) {
    // An existing property is left as it stands, so its value is not raised to the current design
    // version.
    if (cls.IndexOfProperty(text::kDesignVersionProperty) >= 0)
        return;
    TCacheProperty& p = cls.AddProperty(text::kDesignVersionProperty);
    SetType(p, NormalizeClassName(text::kStringServerClass, cls.ServerVersion));
    p.InitialExpression = text::kDesignVersion;
}

} // namespace fenrik
