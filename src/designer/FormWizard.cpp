/*
 * Turns a server class into a new form class in steps that depend on one another. Page1Show fills
 * the class lists that the property tree consults, Page1Next builds the tree, Expand and
 * ToggleCheck alter it, Page3Next gathers the checked nodes into Fields, and Finish turns Fields
 * into design text and load and save code. CreateWizardFormClass then stores those results in a
 * class made through the explorer. Class data comes through a TWizardSource, whose server version
 * keeps the models it has loaded. The lookup options form uses such a source too, narrowing a
 * choice from class to query to fields.
 */
#include "designer/FormWizard.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/PageRules.h"
#include "classeditor/PageStrings.h"
#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "designer/DesignModel.h"
#include "designer/DesignText.h"
#include "designer/FormClassGenerator.h"
#include "designer/FormWizardStrings.h"
#include "frame/FeatureHost.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "serverlink/Connection.h"
#include "serverlink/DataModule.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/ListQuery.h"
#include "serverlink/ObjectHolder.h"
#include "serverlink/ServerText.h"
#include "serverlink/Settings.h"

#include <algorithm>

namespace fenrik {

namespace {

constexpr char kSettingsKey[] = "FormWizard";
constexpr char kWizardListQuery[] = "CLQWizard";
constexpr char kClassQueryClass[] = "%ClassDefinition";
constexpr char kClassQuery[] = "ClassInfo";
constexpr char kStringType[] = "%String";

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Names starting with '%' and both stream kinds are kept out of the property tree and out of
// ReferenceFields.
bool Offered(const TCacheProperty& p) {
    return !p.Name.empty() && p.Name[0] != '%' && p.Collection != ckBinaryStream &&
           p.Collection != ckCharacterStream;
}

} // namespace

// ---- The server source ----

TServerWizardSource::TServerWizardSource(TMConnect& connection, int majorVersion)
    : cc_(connection), major_(majorVersion) {}

// Destroying models_ deletes the cached TCacheClass objects, so the full type must be known at
// this point.
TServerWizardSource::~TServerWizardSource() = default;

// Queries the server on each call and keeps nothing, unlike ClassModel. The holder is tied to the
// list query, so RunQuery delivers its result into rows.
std::vector<std::vector<std::string>> TServerWizardSource::ClassInfoRows() {
    TMListQuery rows(kWizardListQuery);
    rows.SetCacheConnect(&cc_);
    TMObjectHolder holder;
    holder.CacheConnect = &cc_;
    holder.CacheListQuery = &rows;
    std::vector<std::vector<std::string>> out;
    holder.RunQuery(kClassQueryClass, kClassQuery, {});
    // The column test comes first, so a result without columns ends the loop before Eof is
    // consulted.
    for (rows.First(); rows.FieldCount() > 0 && !rows.Eof(); rows.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < rows.FieldCount(); ++i)
            row.push_back(rows.Fields(i).AsString());
        out.push_back(std::move(row));
    }
    rows.Close();
    return out;
}

// The returned pointer belongs to models_, so callers must not delete it. Null means the class
// could not be loaded.
TCacheClass* TServerWizardSource::ClassModel(const std::string& name) {
    const std::string normalised = NormalizeClassName(name, major_);
    auto found = models_.find(normalised);
    if (found != models_.end())
        return found->second.get();
    auto model = std::make_unique<TCacheClass>();
    model->SetClassName(normalised);
    try {
        classmodel::TClassServer(cc_, *model).Load(false);
    } catch (const ECacheObjectError&) {
        model.reset(); // the server has no such class
    }
    // A null model is stored as well, so a class that failed to load is not asked for again by
    // this source. Another kind of exception leaves the function before this line and caches
    // nothing.
    return (models_[normalised] = std::move(model)).get();
}

std::vector<std::string> TServerWizardSource::Subclasses(const std::string& className) {
    std::vector<TClassInfoRow> rows;
    for (const auto& row : ClassInfoRows())
        if (row.size() >= 2)
            rows.push_back({row[0], row[1]});
    return SubclassesOf(rows, className, major_);
}

// ---- Settings ----

TWizardSettings TWizardSettings::Read(const TVRegistry& settings) {
    // A value that was never saved yields the fallback, which is the member's own initial value,
    // so a first run keeps the defaults.
    auto integer = [&](const char* name, int fallback) {
        const TRegValue v = settings.GetValue(name, kSettingsKey);
        return v.IsEmpty() ? fallback : ServerTextToIntDef(v.AsString(), fallback);
    };
    auto text = [&](const char* name, const std::string& fallback) {
        const TRegValue v = settings.GetValue(name, kSettingsKey);
        return v.IsEmpty() ? fallback : v.AsString();
    };
    TWizardSettings s;
    const TRegValue boolean = settings.GetValue("BooleanFields", kSettingsKey);
    // An absent value counts as true here. Otherwise only the exact texts "True" and "1" do, so
    // "true" or "0" reads as false.
    s.BooleanFields = boolean.IsEmpty() || boolean.AsString() == "True" || boolean.AsString() == "1";
    s.LabelPlacement = integer("LabelPlacement", s.LabelPlacement);
    s.FieldsPlacement = integer("FieldsPlacement", s.FieldsPlacement);
    s.LabelColor = integer("LabelColor", s.LabelColor);
    s.ListControl = integer("ListControl", s.ListControl);
    s.LBCaptions = text("LBCaptions", s.LBCaptions);
    s.LBVPosition = integer("LBVPosition", s.LBVPosition);
    s.LBHPosition = integer("LBHPosition", s.LBHPosition);
    s.MBCaptions = text("MBCaptions", s.MBCaptions);
    s.MBPosition = integer("MBPosition", s.MBPosition);
    return s;
}

// The value names must match those in Read exactly; a name changed on one side only would make
// that setting fall back to its default at the next read.
void TWizardSettings::Write(TVRegistry& settings) const {
    settings.SetValue("BooleanFields", BooleanFields, kSettingsKey);
    settings.SetValue("LabelPlacement", LabelPlacement, kSettingsKey);
    settings.SetValue("FieldsPlacement", FieldsPlacement, kSettingsKey);
    settings.SetValue("LabelColor", LabelColor, kSettingsKey);
    settings.SetValue("ListControl", ListControl, kSettingsKey);
    settings.SetValue("LBCaptions", LBCaptions, kSettingsKey);
    settings.SetValue("LBVPosition", LBVPosition, kSettingsKey);
    settings.SetValue("LBHPosition", LBHPosition, kSettingsKey);
    settings.SetValue("MBCaptions", MBCaptions, kSettingsKey);
    settings.SetValue("MBPosition", MBPosition, kSettingsKey);
}

// ---- The property tree ----

bool TWizardNode::IsCollection() const {
    // Page3Next gives these two kinds sub-fields; other kinds are handled like single values.
    return Collection == ckArray || Collection == ckList;
}

// Counts six units per byte, so "Name" gives 24. A character stored in several bytes counts
// several times.
int EstimatedTextWidth(const std::string& text) {
    return 6 * static_cast<int>(text.size());
}

TWizardForm::TWizardForm(TWizardSource& source, int majorVersion,
                         std::function<std::string(const std::string&)> checkNewName)
    : source_(source), major_(majorVersion), checkNewName_(std::move(checkNewName)) {
    Root.Name = Root.Caption = text::kWizardTreeRoot;
}

void TWizardForm::Page1Show() {
    ClassNames.clear();
    ReferenceTypes.clear();
    for (const auto& row : source_.ClassInfoRows()) {
        // Column 2 holding "1" drops the class from both lists, and column 3 holding "1" also
        // makes it a reference type. Shorter rows are accepted, and a missing column counts as not
        // set.
        if (row.empty() || (row.size() > 2 && row[2] == "1"))
            continue;
        ClassNames.push_back(row[0]);
        if (row.size() > 3 && row[3] == "1")
            ReferenceTypes.push_back(row[0]);
    }
    // Added on every run, so ReferenceFields also accepts properties declared with this type
    // itself, whatever the server lists.
    ReferenceTypes.push_back(text::kWizardReferenceType);
}

// Missing input throws, while a class without usable properties shows a message and returns false.
// That also covers a class whose model could not be loaded, since the tree is then empty too.
bool TWizardForm::Page1Next() {
    if (NewClassName.empty())
        throw ETarvelUserError(text::kFormClassNameMissing);
    NewClassName = checkNewName_ ? checkNewName_(NewClassName) : NewClassName;
    if (ChosenClass.empty())
        throw ETarvelUserError(text::kWizardClassMissing);
    // The tree is rebuilt on each pass, so earlier checks are lost even if the chosen class is
    // unchanged.
    BuildPropertyTree();
    if (Root.Children.empty()) {
        ShowInfoMsg(Format(text::kNoPropertiesToUse, {ChosenClass}));
        return false;
    }
    return true;
}

// With plainOnly, used for the fields of an expanded object, collections are left out and no
// placeholders are made, so the tree cannot be expanded any deeper.
void TWizardForm::AddPropertyNodes(TWizardNode& parent, TCacheClass& cls, bool plainOnly) {
    for (const TCacheProperty& prop : cls.Properties) {
        const TCacheProperty* p = &prop;
        if (!Offered(*p) || (plainOnly && p->Collection != ckNone))
            continue;
        auto node = std::make_unique<TWizardNode>();
        node->Parent = &parent;
        node->Name = p->Name;
        node->Collection = p->Collection;
        // The kind names are indexed by the collection value, so their order must follow that
        // enumeration.
        node->Caption = node->IsCollection() ? Format(text::kWizardCollectionCaption,
                                                      {p->Name, text::kWizardKindNames[p->Collection]})
                                             : p->Name;
        // Root has no parent and adds nothing to the path: Address below Root is "Address", and
        // City below that is "Address.City".
        node->Path = parent.Parent ? parent.Path + "." + p->Name : p->Name;
        // The generic reference type names no particular class, so it is treated as a string and
        // gets no placeholder.
        node->Type = p->Type == text::kWizardReferenceType ? std::string(kStringType) : p->Type;
        const std::string caption = NameValue(p->Parameters, text::kWizardCaptionParameter);
        node->DisplayName = caption.empty() ? node->Path : caption;
        // A property of a persistent class type can show that object's fields; its own class is
        // read when the node is expanded.
        if (!plainOnly && !node->Type.empty() && node->Type[0] != '%' &&
            Contains(ClassNames, NormalizeClassName(node->Type, major_)))
            node->Placeholder = true;
        parent.Children.push_back(std::move(node));
    }
}

// Clearing the children destroys the old nodes, so node pointers kept from before this call become
// invalid. ClassNames must already be filled, or no property would be marked expandable.
void TWizardForm::BuildPropertyTree() {
    Root.Children.clear();
    Root.State = csUnchecked;
    if (TCacheClass* cls = source_.ClassModel(ChosenClass))
        AddPropertyNodes(Root, *cls, false);
}

void TWizardForm::Expand(TWizardNode& node) {
    if (!node.Placeholder)
        return;
    // Cleared whatever the load brings. If the class is unavailable or is a data type, the node
    // stays without children and can from then on be checked as an ordinary field.
    node.Placeholder = false;
    TCacheClass* cls = source_.ClassModel(node.Type);
    if (cls && !cls->Datatype)
        AddPropertyNodes(node, *cls, true);
}

namespace {

void SetSubtree(TWizardNode& node, int state) {
    // An unexpanded node stays unchecked because its fields are not known yet. The children
    // receive the requested state, not the one settled on here.
    node.State = state == csChecked && node.Placeholder ? csUnchecked : state;
    for (auto& child : node.Children)
        SetSubtree(*child, state);
}

} // namespace

// A partly checked node becomes unchecked, so checking all of its children takes a second click.
void TWizardForm::ToggleCheck(TWizardNode& node) {
    if (node.Placeholder)
        return;
    SetSubtree(node, node.State == csUnchecked ? csChecked : csUnchecked);
    // Goes from the nearest parent upwards, because each state is derived from children that must
    // already be up to date. With one of two children checked, both counts are 1, neither equals
    // 2, and the parent is partly checked. A partly checked child adds to neither count and so
    // makes its parent partly checked too.
    for (TWizardNode* up = node.Parent; up; up = up->Parent) {
        const auto checked = std::count_if(up->Children.begin(), up->Children.end(),
                                           [](const auto& c) { return c->State == csChecked; });
        const auto unchecked = std::count_if(up->Children.begin(), up->Children.end(),
                                             [](const auto& c) { return c->State == csUnchecked; });
        up->State = checked == static_cast<long>(up->Children.size())     ? csChecked
                    : unchecked == static_cast<long>(up->Children.size()) ? csUnchecked
                                                                          : csPartlyChecked;
    }
}

TPropData TWizardForm::FieldOf(const TWizardNode& node) const {
    TPropData field;
    field.Path = node.Path;
    field.DisplayName = node.DisplayName;
    field.Collection = node.IsCollection();
    return field;
}

// Collects the checked nodes depth first, so Fields follows the order of the tree. It starts from
// an empty list and can be run again after the checks change.
void TWizardForm::Page3Next() {
    Fields.clear();
    std::function<void(const TWizardNode&)> walk = [&](const TWizardNode& node) {
        for (const auto& child : node.Children) {
            // A partly checked collection also counts. It becomes one field holding its checked
            // children as sub-fields: Lines with Qty checked gives path "Lines" and sub-field path
            // "Qty", not "Lines.Qty".
            if (child->IsCollection() && child->State != csUnchecked) {
                TPropData field = FieldOf(*child);
                for (const auto& sub : child->Children)
                    if (sub->State == csChecked) {
                        TPropData subField = FieldOf(*sub);
                        subField.Path = sub->Name; // a sub-field is read of each element
                        field.SubFields.push_back(std::move(subField));
                    }
                Fields.push_back(std::move(field));
            } else if (child->Children.empty()) {
                if (child->State == csChecked)
                    Fields.push_back(FieldOf(*child));
            } else {
                // An expanded object is not a field itself; only checked nodes below it are added,
                // each with its full path.
                walk(*child);
            }
        }
    };
    walk(Root);
    if (Fields.empty())
        throw ETarvelUserError(text::kNoSelectedProperties);
}

// Needs Page1Show to have filled ReferenceTypes. The type is compared both as written and
// normalised, since the list mixes class names from the server with the fixed reference type.
std::vector<std::string> TWizardForm::ReferenceFields(const std::string& className) {
    std::vector<std::string> out;
    TCacheClass* cls = className.empty() ? nullptr : source_.ClassModel(className);
    if (!cls)
        return out;
    for (const TCacheProperty& prop : cls->Properties)
        if (const TCacheProperty* p = &prop; Offered(*p) && p->Collection == ckNone &&
                                             (Contains(ReferenceTypes, p->Type) ||
                                              Contains(ReferenceTypes, NormalizeClassName(p->Type, major_))))
            out.push_back(p->Name);
    return out;
}

// Works on the Fields left by Page3Next, and its three results are what CreateWizardFormClass
// reads.
void TWizardForm::Finish() {
    TWizardBuiltForm built = BuildWizardForm(Fields, Settings, NewClassName, TextWidth);
    FormText = WriteDesignText(*built.Design);
    LoadObjectData = std::move(built.Code.Load);
    SaveObjectData = std::move(built.Code.Save);
}

// ---- Lookup options ----

void TLookupOptionsForm::FormShow(const TWizardQuery& in) {
    // Restores the earlier choice from class to query to fields, as each selection fills the list
    // the next is checked against. It stops at the first class or query no longer on offer and
    // keeps what was restored so far.
    btnClearClick();
    QueryClasses.clear();
    const std::string persistent = NormalizeClassName(text::kPersistentClass, major_);
    for (const std::string& name : source_.Subclasses(persistent))
        if (name != persistent)
            QueryClasses.push_back(name);
    if (!Contains(QueryClasses, in.QueryClass))
        return;
    SelectQueryClass(in.QueryClass);
    if (!Contains(QueryNames, in.QueryName))
        return;
    SelectQueryName(in.QueryName);
    if (Contains(IdFields, in.IdField))
        Value.IdField = in.IdField;
    if (Contains(LookupFields, in.LookupField))
        Value.LookupField = in.LookupField;
}

void TLookupOptionsForm::SelectQueryClass(const std::string& name) {
    // Choosing a class discards the query and fields of the previous one. The name must not refer
    // to a string inside Value, which is emptied before the name is read.
    Value = {};
    Value.QueryClass = name;
    QueryNames.clear();
    IdFields.clear();
    LookupFields.clear();
    if (TCacheClass* cls = name.empty() ? nullptr : source_.ClassModel(name))
        for (const TCacheQuery& q : cls->Queries)
            QueryNames.push_back(q.Name);
}

void TLookupOptionsForm::SelectQueryName(const std::string& name) {
    Value.QueryName = name;
    Value.IdField.clear();
    Value.LookupField.clear();
    IdFields.clear();
    LookupFields.clear();
    TCacheClass* cls = Value.QueryClass.empty() ? nullptr : source_.ClassModel(Value.QueryClass);
    if (!cls || name.empty())
        return;
    std::vector<std::string> items;
    // The extent query takes its columns from a class parameter, and the id field is added even
    // when that parameter is absent. Other queries describe their columns in their own row
    // specification.
    if (name == text::kExtentQuery) {
        if (TCacheParameter* spec = cls->FindParameter(text::kExtentQuerySpec))
            items = SplitCommaText(spec->Default);
        items.push_back(text::kIdField);
    } else if (TCacheQuery* q = cls->FindQuery(name)) {
        items = SplitCommaText(NameValue(q->Parameters, text::kRowSpecParam));
    }
    for (const std::string& item : items) {
        // Keeps the part before the colon, so "Name:%String" gives "Name"; an item without a colon
        // is kept whole.
        const std::string field = item.substr(0, item.find(':'));
        IdFields.push_back(field);
        LookupFields.push_back(field);
    }
    // The blank entry lets the user choose no id field. The lookup list has none, in line with
    // btnOKClick, which insists on a lookup field but not on an id field.
    IdFields.emplace_back();
}

void TLookupOptionsForm::btnOKClick() const {
    if (Value.QueryClass.empty())
        throw ETarvelUserError(text::kQueryClassMissing);
    if (Value.QueryName.empty())
        throw ETarvelUserError(text::kQueryNameMissing);
    if (Value.LookupField.empty())
        throw ETarvelUserError(text::kLookupFieldMissing);
}

// QueryClasses is kept, so another class can be chosen straight away.
void TLookupOptionsForm::btnClearClick() {
    Value = {};
    QueryNames.clear();
    IdFields.clear();
    LookupFields.clear();
}

// ---- The new form class ----

void CreateWizardFormClass(TClassEditorHost& host, TClassExplorer& explorer, const TWizardForm& wizard,
                           const std::function<void(const std::vector<std::string>&)>& importLines) {
    const int major = host.ServerMajorVersion();
    TDFMAnalyzerOptions options;
    // Finish produced the design with WriteDesignText, so the generator has to read it as text.
    options.StreamIsText = true;
    options.OptimizedInitialization =
        host.Settings().GetValue("GenerateOptimizedInitialization").AsString() == "True";
    TDFMAnalyzer generator(wizard.FormText, options);

    const std::string name = NormalizeClassName(wizard.NewClassName, major);
    TClassTreeNode* node =
        explorer.ClassCreation().CreateClass(name, NormalizeClassName("%Library.TMFormClass", major), false);
    // Without a node or a class behind it, the function ends quietly and importLines is not
    // called.
    TCacheClass* cls = node ? NodeClass(node->Data()) : nullptr;
    if (!cls)
        return;
    // The new class is the user's to save: its edit lock is taken like any change's.
    explorer.ClassCreation().SetClassModified(node, true);

    generator.Generate(*cls, true);
    std::vector<std::string> warnings;
    // Read only after Generate has run on the class. The callback is optional, but when present it
    // is called even with an empty list.
    for (const TGeneratorWarning& w : generator.Warnings())
        warnings.push_back(w.Text);
    if (importLines)
        importLines(warnings);

    cls->HasDesign = true;
    explorer.Classes().AddFormClassName(name);
    cls->Design = wizard.FormText;

    // Both methods get the same parameter list, which names the object and its class, the one
    // chosen in the wizard rather than the new form class.
    const std::string spec = Format(text::kWizardMethodSpec,
                                    {text::kWizardObjectRef, NormalizeClassName(wizard.ChosenClass, major)});
    for (const auto& [method, lines] : {std::pair{text::kWizardLoadMethod, &wizard.LoadObjectData},
                                        std::pair{text::kWizardSaveMethod, &wizard.SaveObjectData}}) {
        TCacheMethod& m = cls->AddMethod(method);
        m.FormalSpec = spec;
        m.Code = *lines;
    }
    // Done after the methods are added, so that the rebuilt node can reflect the finished class
    // before it is selected.
    explorer.RebuildClassNode(node);
    explorer.SelectNode(node);
}

} // namespace fenrik
