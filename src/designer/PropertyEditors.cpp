/*
 * Chooses the special editor for a property and supplies what that editor shows, offers and writes
 * back. TPropertyEditors::Find turns a class and property into an editor kind, which
 * PropertyEditorValueText and PropertyEditorValues then switch on. Field lists are read from the
 * design itself, by following a source property to its dataset with LinkedDataSet and reading the
 * names with DataSetFieldNames. Master fields are edited in two steps: MasterFieldsChoice builds
 * the list with its checks, and ApplyMasterFields stores the result. PictureDesignData stands
 * apart and packs a picture file into the named form that ReadPictureData unpacks.
 */
#include "designer/PropertyEditors.h"

#include "designer/DesignModel.h"
#include "designer/FormDesigner.h"
#include "designer/Metafiles.h"
#include "designer/Pictures.h"
#include "designer/Strings.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "serverlink/ObjectHolder.h"

#include <QDir>
#include <algorithm>

namespace fenrik {

namespace {

bool IsStringKind(TTypeKind k) {
    return k == TTypeKind::tkString || k == TTypeKind::tkLString || k == TTypeKind::tkWString;
}

// Order matters: Find searches from the end, so a later registration wins over an earlier one that
// matches the same property.
TPropertyEditors MakeRegistrations() {
    TPropertyEditors r;
    using K = TPropertyEditorKind;
    r.Register({"string", "TFDataSet", "MasterFields", K::MasterFields});
    r.Register({"string", "TfrReport", "Data", K::ReportDesign});
    r.Register({"string", "", "DataField", K::DataField});
    // Both properties name a field of the list dataset, so they share one kind, whose values come
    // through ListSource and not DataSource.
    for (const char* lookup : {"TDBLookupListBox", "TDBLookupComboBox"})
        for (const char* name : {"KeyField", "ListField"})
            r.Register({"string", lookup, name, K::ListField});
    r.Register({"Longint", "TButtonGrid", "ColCount", K::ColCount});
    r.Register({"string", "TCustomComPort", "Port", K::ComPort});
    r.Register({"string", "TFDataSet", "LogicalName", K::LogicalName});
    r.Register({"string", "TNotebook", "ActivePage", K::ActivePage});
    r.Register({"TMenuItem", "TMenu", "Items", K::MenuItems});
    r.Register({"TChartSeriesList", "", "", K::SeriesList});
    return r;
}

bool TypeMatches(const TComponentMetadata& metadata, const std::string& registered,
                 const TPropInfo& property) {
    // The name is compared first, so a type such as TMenuItem matches by name alone; only "string"
    // is widened by kind.
    if (registered.empty() || SameText(registered, property.TypeName))
        return true;
    // "string" stands for every string type, aliases (TCaption, TPort) included.
    if (SameText(registered, "string"))
        return IsStringKind(metadata.KindOf(property.TypeKey));
    return false;
}

} // namespace

const TPropertyEditors& TPropertyEditors::Instance() {
    // Built on the first call and shared from then on; callers get it as const and cannot add
    // registrations to it.
    static const TPropertyEditors editors = MakeRegistrations();
    return editors;
}

void TPropertyEditors::Register(TPropertyEditorRegistration registration) {
    registrations_.push_back(std::move(registration));
}

TPropertyEditorKind TPropertyEditors::Find(const TComponentMetadata& metadata, const std::string& className,
                                           const TPropInfo& property) const {
    // All three parts must match. An empty class or property name in a registration matches
    // anything, and a class name also covers its descendants.
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it)
        if ((it->PropertyName.empty() || SameText(it->PropertyName, property.Name)) &&
            (it->ClassName.empty() || metadata.InheritsFrom(className, it->ClassName)) &&
            TypeMatches(metadata, it->TypeName, property))
            return it->Kind;
    return TPropertyEditorKind::None;
}

// False only when both the name and the type fit, so the Items of a menu, whose type is TMenuItem,
// still give true.
bool ObjectInspectorEditProperty(const std::string& propertyName, const std::string& typeName) {
    return !(SameText(propertyName, "Items") &&
             (SameText(typeName, "TTreeNodes") || SameText(typeName, "TListItems")));
}

bool ObjectInspectorChangedPropValue(const std::string& path, std::string_view value) {
    const auto dot = path.rfind('.');
    // Only the last part of the path counts: "Picture.Data" is judged as "Data", and a path
    // without a dot is taken whole.
    const std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
    return !(SameText(name, "Data") && !value.empty() && value.front() == '\n');
}

// ---- datasets ------------------------------------------------------------------------------------

std::vector<std::string> DataSetFieldNames(const TDesignObject& dataSet) {
    // Gives one entry for each item of FieldDefs, in design order. An item without a FieldName
    // yields an empty string, which callers have to expect; a missing FieldDefs or one that is no
    // collection gives an empty list.
    std::vector<std::string> out;
    const TDesignValue* defs = dataSet.Value("FieldDefs");
    if (!defs || defs->Kind != TDesignValueKind::vkCollection)
        return out;
    for (const TDesignCollectionItem& item : defs->Items) {
        std::string name;
        for (const TDesignProperty& p : item.Properties)
            if (SameText(p.Name, "FieldName"))
                name = p.Value.Text;
        out.push_back(name);
    }
    return out;
}

// Follows two references: the object's source property to a TFDataSource, then that component's
// DataSet to a TFDataSet. Null comes back as soon as a step is unset, is not an identifier, names
// nothing in the designer or leads to another class.
TDesignObject* LinkedDataSet(const TFormDesigner& designer, const TDesignObject& object,
                             const std::string& sourceProperty) {
    const TComponentMetadata& meta = designer.Metadata();
    const TDesignValue* source = object.Value(sourceProperty);
    // The property must also be known to the metadata of the object's class; a value stored under
    // that name is not enough.
    if (!source || !source->IsIdentLike() || !meta.FindProperty(object.ClassName(), sourceProperty))
        return nullptr;
    const TDesignObject* s = designer.FindObject(source->Text);
    if (!s || !meta.InheritsFrom(s->ClassName(), "TFDataSource"))
        return nullptr;
    const TDesignValue* dataSet = s->Value("DataSet");
    if (!dataSet || !dataSet->IsIdentLike())
        return nullptr;
    TDesignObject* d = designer.FindObject(dataSet->Text);
    return d && meta.InheritsFrom(d->ClassName(), "TFDataSet") ? d : nullptr;
}

std::vector<std::string> SerialPortNames(const std::string& deviceFolder) {
    const QDir dir(LocalPath(deviceFolder));
    // QDir::System is needed because device files are not regular files. The Readable and Writable
    // filters leave out ports the current user has no access to.
    const QStringList found =
        dir.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"),
                       QStringLiteral("ttyAMA*")},
                      QDir::System | QDir::Files | QDir::Readable | QDir::Writable | QDir::NoDotAndDotDot);
    std::vector<std::string> out;
    for (const QString& name : found)
        out.push_back(LocalPathText(dir.filePath(name)));
    // Plain text order, so ttyS10 comes before ttyS2.
    std::sort(out.begin(), out.end());
    return out;
}

// ---- what the inspector shows --------------------------------------------------------------------

std::optional<std::string> PropertyEditorValueText(TPropertyEditorKind kind, const TFormDesigner& designer,
                                                   const TDesignObject& object, const std::string& path) {
    // No value means the kind has no text of its own, and the caller has to supply what is shown.
    switch (kind) {
    case TPropertyEditorKind::MasterFields:
        return std::string(text::kMasterFieldsValue);
    case TPropertyEditorKind::MenuItems:
        return std::string(text::kMenuValue);
    case TPropertyEditorKind::SeriesList:
        return std::string(text::kSeriesListValue);
    case TPropertyEditorKind::ReportDesign: {
        const TDesignValue* v = object.Value(path);
        // An unset design and an empty one both show the same "none" text.
        return v && !v->Text.empty() ? v->Text : std::string(text::kNoneValue);
    }
    case TPropertyEditorKind::ActivePage: {
        const TDesignObject* page = designer.ActivePage(&object);
        if (!page)
            return std::string(text::kUnknownPage);
        const TDesignValue* caption = page->Value("Caption");
        // The page's name stands in only when Caption is absent from the design; a caption stored
        // as empty is shown empty.
        return caption ? caption->Text : page->Name();
    }
    default:
        return std::nullopt;
    }
}

std::vector<std::string> PropertyEditorValues(TPropertyEditorKind kind, const TFormDesigner& designer,
                                              const TDesignObject& object) {
    std::vector<std::string> out;
    switch (kind) {
    case TPropertyEditorKind::DataField:
    case TPropertyEditorKind::ListField:
        if (const TDesignObject* d = LinkedDataSet(
                designer, object, kind == TPropertyEditorKind::DataField ? "DataSource" : "ListSource"))
            out = DataSetFieldNames(*d);
        // Removes the empty entries DataSetFieldNames leaves for items without a name.
        std::erase(out, std::string());
        // Sorted without regard to case, so "amount" comes before "Name". Names that occur twice
        // stay twice.
        std::sort(out.begin(), out.end(),
                  [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        break;
    case TPropertyEditorKind::ComPort:
        out = SerialPortNames();
        break;
    case TPropertyEditorKind::ActivePage:
        // Pages keep the designer's order and are not sorted. The text follows the same caption
        // rule as PropertyEditorValueText, so the value shown is spelled like its entry in the
        // list.
        for (const TDesignObject* page : designer.Pages(&object)) {
            const TDesignValue* caption = page->Value("Caption");
            out.push_back(caption ? caption->Text : page->Name());
        }
        break;
    default:
        break;
    }
    return out;
}

// ---- MasterFields --------------------------------------------------------------------------------

TMasterFieldsChoice MasterFieldsChoice(const TFormDesigner& designer, const TDesignObject& dataSet) {
    const TDesignValue* source = dataSet.Value("MasterSource");
    // An empty source is told apart from one that leads to no dataset, so that each raises its own
    // message.
    if (!source || source->Text.empty())
        throw ETarvelUserError(text::kMasterSourceEmpty);
    const TDesignObject* master = LinkedDataSet(designer, dataSet, "MasterSource");
    if (!master)
        throw ETarvelUserError(text::kMasterSourceNoDataSet);
    TMasterFieldsChoice choice;
    choice.Names = DataSetFieldNames(*master);
    const TDesignValue* fields = dataSet.Value("MasterFields");
    const std::vector<std::string> chosen =
        fields ? SplitCommaText(fields->Text) : std::vector<std::string>{};
    // Checked runs parallel to Names. The comparison is exact, case included, and a stored name
    // the master does not have gets no entry, so it is absent from what ApplyMasterFields writes.
    for (const std::string& name : choice.Names)
        choice.Checked.push_back(std::find(chosen.begin(), chosen.end(), name) != chosen.end());
    return choice;
}

void ApplyMasterFields(TFormDesigner& designer, TDesignObject& dataSet, const TMasterFieldsChoice& choice) {
    std::vector<std::string> checked;
    // Stops at the shorter of the two lists; a name without a check mark counts as not chosen.
    for (std::size_t i = 0; i < choice.Names.size() && i < choice.Checked.size(); ++i)
        if (choice.Checked[i])
            checked.push_back(choice.Names[i]);
    // The names are joined in the order of choice.Names and not in the stored order: fields listed
    // as A, B and stored as B, A are written back as A, B.
    const std::string text = JoinCommaText(checked);
    const TDesignValue* now = dataSet.Value("MasterFields");
    // An absent property counts as empty text, so choosing nothing where nothing was set does not
    // touch the design.
    if ((now ? now->Text : std::string()) == text)
        return;
    designer.SetValueOf(&dataSet, "MasterFields", TDesignValue::FromString(text));
}

// ---- pictures ------------------------------------------------------------------------------------

std::string PictureDesignData(std::string_view bytes) {
    // Data shorter than the head compares unequal, so short files need no length check.
    auto starts = [&](std::string_view head) { return bytes.substr(0, head.size()) == head; };
    const char* graphicClass = nullptr;
    // The icon head below is given with its length of 4, because it begins with a zero byte:
    // measured as a C string it would be empty and match every file.
    if (starts("BM"))
        graphicClass = text::kBitmapClass;
    else if (starts("\xFF\xD8\xFF"))
        graphicClass = text::kJpegClass;
    else if (starts("GIF87a") || starts("GIF89a"))
        graphicClass = text::kGifClass;
    else if (starts(std::string_view("\0\0\1\0", 4)))
        graphicClass = text::kIconClass;
    else if (WmfDecoder().Recognises(bytes) || EmfDecoder().Recognises(bytes))
        graphicClass = text::kMetafileClass;
    // The limit is the largest signed 32-bit number, since ReadPictureData takes a larger size for
    // no picture.
    if (!graphicClass || bytes.size() > 0x7FFFFFFF)
        throw ETarvelUserError(text::kPictureFileUnknown);
    // Drawn once now: a picture that cannot be shown is refused when it is chosen, with the reason,
    // rather than failing every paint and the class's save later.
    DrawPicture(graphicClass, bytes);
    const std::string name = graphicClass;
    std::string out;
    // The length has a single byte, so a class name may be at most 255 characters long.
    out += static_cast<char>(name.size());
    out += name;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // Low byte first, as ReadPictureData expects: a size of 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((size >> (8 * i)) & 0xFF);
    out.append(bytes);
    return out;
}

} // namespace fenrik
