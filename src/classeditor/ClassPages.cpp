// Show and apply of the class, property, method, parameter and query pages over the class model.

#include "classeditor/ClassPages.h"

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/PageStrings.h"
#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ListCodec.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/TypeKind.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace fenrik {

namespace {

// A $HOROLOG value as the user's short date and long time; empty stays empty.
std::string HorologText(const std::string& horolog) {
    if (Trim(horolog).empty())
        return {};
    // The value counts days from 30 December 1899, with the time of day as the fraction: 1.5 gives
    // 129600 seconds after the base, which is 31 December 1899 at noon. Rounding matters because
    // most times have no exact binary fraction, and cutting off the rest could show a time one
    // second early.
    const TDateTime value = HorologToDateTime(horolog);
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime at = base.addSecs(static_cast<qint64>(std::llround(value * 86400.0)));
    const QLocale locale;
    return FromQString(locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       locale.toString(at.time(), QLocale::LongFormat));
}

// An empty optional means that the page had no such check item. The model then keeps the value it
// has instead of being reset to false.
void SetIf(bool& field, const std::optional<bool>& value) {
    if (value)
        field = *value;
}

} // namespace

// Surrounding blanks are dropped first, so " 12 " reads as 12. An emptied sequence number edit is
// therefore stored as 0, not refused.
std::int32_t EditInteger(const std::string& text) {
    return ServerTextToIntDef(Trim(text), 0);
}

// Host and explorer are held by reference and must outlive the editor. The standard parameters are
// built once here and serve every later PropertyParameters call.
TClassPageEditor::TClassPageEditor(TClassEditorHost& host, TClassExplorer& explorer)
    : host_(host), explorer_(explorer), FStandardParameters(InitPropertyParameters()) {}

TClassPageEditor::~TClassPageEditor() = default;

double TClassPageEditor::VersionNumber() const {
    return host_.GetServerVersionNumber();
}

int TClassPageEditor::MajorVersion() const {
    return host_.ServerMajorVersion();
}

// ---- Dispatch ----------------------------------------------------------------------------------

void TClassPageEditor::ShowNodePage(TClassTreeNode* node) {
    if (!node)
        return;
    // Showing a property may load its type class and the super classes of that, so the wait cursor
    // covers the whole dispatch.
    TWaitCursor wait(host_);
    TClassNodeData* data = node->Data();
    switch (NodeKind(node)) {
    case TClassNodeKind::Class:
        // The storage page comes after the class values and only when the node has a class behind
        // it; a node without data leaves the controls as they were.
        if (const TCacheClass* cls = NodeClass(data)) {
            ShowClassValues(ClassPageValues(*cls), Hierarchy(cls->Name));
            ShowStoragePage(node);
        }
        break;
    case TClassNodeKind::Property:
        // When the widgets defer the parameters, the values go out with an empty parameter list
        // and no type class is loaded at this point.
        if (const TCacheProperty* p = NodeProperty(data))
            ShowPropertyValues(PropertyPageValues(*p, !DeferPropertyParameters()));
        break;
    case TClassNodeKind::Method:
        // Only a method whose language is Basic gets the Basic highlighter; every other language,
        // an empty one included, falls to the Cache highlighter.
        if (const TCacheMethod* m = NodeMethod(data))
            ShowMethodValues(MethodPageValues(*m), SameText(m->Language, text::kLanguageBasic)
                                                       ? TMethodHighlighter::Basic
                                                       : TMethodHighlighter::Cache);
        break;
    case TClassNodeKind::Parameter:
        if (const TCacheParameter* p = NodeParameter(data))
            ShowParameterValues(ParameterPageValues(*p));
        break;
    case TClassNodeKind::Query:
        if (const TCacheQuery* q = NodeQuery(data))
            ShowQueryValues(QueryPageValues(*q));
        break;
    default:
        break;
    }
    // Cleared last, because filling the controls can run their change handlers, and ValueChanged
    // sets the flag. Clearing it earlier could leave a page that was only shown marked as edited.
    FPageModified = false;
}

// Reads the page that belongs to the node's kind and hands the values to the matching Apply
// method, then brings the tree in line with the model. A refused name is raised from that Apply
// method and passes through here before the flag is cleared, so the page still counts as modified
// and keeps what the user typed.
void TClassPageEditor::ApplyNodePage(TClassTreeNode* node) {
    if (!node)
        return;
    TClassNodeData* data = node->Data();
    TCacheClass* cls = NodeClass(data);
    const TClassNodeKind kind = NodeKind(node);
    bool applied = false;
    switch (kind) {
    case TClassNodeKind::Class: {
        // The class page writes to the class of the explorer's current class node. The class of
        // the node passed in serves only when there is no current class node.
        TClassTreeNode* current = explorer_.CurrentClassNode();
        if (TCacheClass* target = current ? NodeClass(current->Data()) : cls)
            applied = ApplyClassPage(*target, ReadClassValues());
        break;
    }
    case TClassNodeKind::Property:
        if (TCacheProperty* p = NodeProperty(data))
            applied = ApplyPropertyPage(*cls, *p, ReadPropertyValues());
        break;
    case TClassNodeKind::Method:
        if (TCacheMethod* m = NodeMethod(data))
            applied = ApplyMethodPage(*cls, *m, ReadMethodValues());
        break;
    case TClassNodeKind::Parameter:
        if (TCacheParameter* p = NodeParameter(data))
            applied = ApplyParameterPage(*cls, *p, ReadParameterValues());
        break;
    case TClassNodeKind::Query:
        if (TCacheQuery* q = NodeQuery(data))
            applied = ApplyQueryPage(*cls, *q, ReadQueryValues());
        break;
    default:
        // Other node kinds have no page to read, so the call ends here with the modified flag and
        // the tree untouched.
        return;
    }
    // A rename refused by the designer and a node without a model object also end here. Showing
    // the page again discards the pending edits and clears the modified flag.
    if (!applied) {
        // The class's lock was refused: the page shows the class as it is.
        ShowNodePage(node);
        return;
    }
    TClassTree& tree = explorer_.ClassTree();
    // Once applied, a member counts as the class's own, so it gets the new-member image and loses
    // its inherited mark. This has to come before the caption is built, since GetNodeCaption reads
    // the same data.
    if (IsMemberKind(kind)) {
        tree.SetImages(node, imgNewMember, imgNewMember, node->StateIndex());
        data->Inherited = false;
    }
    explorer_.SetCurrentClassNode(node);
    // The Apply method has already taken the lock through the class; this call goes through the
    // class node that owns the edited node.
    SetClassModified(ClassNodeOf(node), true);
    // The caption is built again from the model because the edit may have changed the name.
    tree.SetText(node, GetNodeCaption(*data));
    FPageModified = false;
}

void TClassPageEditor::ValueChanged() {
    FPageModified = true;
    explorer_.Bookmarks().UpdateCaretStatus();
    explorer_.Bookmarks().EndIncrementalSearch();
}

// Does nothing while no edit is pending. Otherwise the request goes through the explorer's
// ApplyNodePage, not straight to the method of that name in this class.
void TClassPageEditor::miApplyChangesClick() {
    if (FPageModified)
        explorer_.ApplyNodePage(explorer_.ClassTree().Selected());
}

// A missing node or a node without a class counts as success, as there is nothing to lock; false
// means only that the explorer refused.
bool TClassPageEditor::SetClassModified(TClassTreeNode* classNode, bool flag) {
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    return !cls || explorer_.SetClassModified(*cls, flag);
}

// Marking the class as modified is what takes its edit lock, so a successful Lock leaves the class
// marked even before the first field is written.
bool TClassPageEditor::Lock(TCacheClass& cls) {
    return explorer_.SetClassModified(cls, true);
}

// Carries a member's new name into the form design: methods are renamed as event handlers,
// properties as controls. Saving the design back to the class afterwards is what makes the rename
// part of the class. Callers run this after the lock and before they write the new name, because
// they pass the member's own name as the old one.
void TClassPageEditor::RenameInDesign(TCacheClass& cls, const std::string& oldName,
                                      const std::string& newName, bool method) {
    if (!cls.HasDesign)
        return;
    TClassDesigner& designer = explorer_.Designer();
    if (method)
        designer.RenameEventHandler(oldName, newName);
    else
        designer.RenameControl(oldName, newName);
    designer.SaveDesignToClass();
}

// ---- Class page --------------------------------------------------------------------------------

TClassPageValues TClassPageEditor::ClassPageValues(const TCacheClass& cls) const {
    TClassPageValues v;
    v.Name = cls.Name;
    v.Super = cls.Super;
    v.IncludeCode = cls.IncludeCode;
    v.IncludeGenerator = cls.IncludeGenerator;
    v.CompileAfter = cls.CompileAfter;
    v.Description = cls.Description;
    // The position is the only link between a check and its field. ApplyClassPage reads the same
    // indexes back, from 0 for Abstract to 4 for Hidden, so a new entry must be added in both
    // places.
    v.Checks = {cls.Abstract, cls.Datatype, cls.Final, cls.System, cls.Hidden};
    v.Language = cls.Language;
    v.Import = cls.Import;
    v.NoContext = cls.NoContext;
    v.Dynamic = cls.Dynamic;
    v.ProcedureBlock = cls.ProcedureBlock;
    v.TimeCreated = HorologText(cls.TimeCreated);
    v.TimeChanged = HorologText(cls.TimeChanged);
    v.SoapBodyUse = cls.SoapBodyUse;
    v.SoapBindingStyle = cls.SoapBindingStyle;
    // The first flag that is set wins, in the order View, Datatype, Persistent, Serial. A class
    // with both Persistent and Serial set shows as 2, and one with none of the four as 0.
    v.ClassType = cls.View ? 4 : cls.Datatype ? 3 : cls.Persistent ? 2 : cls.Serial ? 1 : 0;
    v.StorageStrategy = cls.StorageStrategy;
    return v;
}

// Works in a fixed order: name checks, lock, rename, undo entry, fields. The checks throw and the
// lock returns false, both before the first write, so a refusal leaves the class's values as they
// were.
bool TClassPageEditor::ApplyClassPage(TCacheClass& cls, const TClassPageValues& values) {
    const std::string newName = NormalizeClassName(values.Name, MajorVersion());
    // The normalised name is compared, so another spelling that normalises to the present name is
    // no rename and cannot clash with the class itself.
    const bool rename = newName != cls.Name;
    if (rename) {
        if (!IsValidClassName(newName))
            throw ETarvelUserError(Format(text::kInvalidClassName, {newName}));
        if (explorer_.FindRegisteredClass(newName))
            throw ETarvelUserError(text::kClassExists);
    }
    if (!Lock(cls))
        return false;
    if (rename) {
        TClassList& classes = explorer_.Classes();
        // Must run while cls.Name still holds the old name, which is the value searched for. The
        // new name takes over the old one's position in the form class names.
        if (cls.HasDesign && classes.IsFormClassName(cls.Name)) {
            std::replace(classes.FormClassNames.begin(), classes.FormClassNames.end(), cls.Name, newName);
        }
        explorer_.RenameClassInModel(cls, newName);
    }
    // Pushed ahead of the assignments below, while the class still holds the previous values of
    // those fields.
    cls.Undo.Push(TUndoAction::uaChanged, cls);
    cls.Super = values.Super;
    cls.IncludeCode = values.IncludeCode;
    cls.IncludeGenerator = values.IncludeGenerator;
    cls.CompileAfter = values.CompileAfter;
    cls.Description = values.Description;
    // The class type stays unless the user chose one on the Storage page.
    if (values.ClassTypeChanged) {
        cls.Serial = values.ClassType == 1;
        cls.Persistent = values.ClassType == 2;
        cls.Datatype = values.ClassType == 3;
        cls.View = values.ClassType == 4;
    }
    cls.Abstract = values.Checks[0];
    cls.Datatype = values.Checks[1];
    cls.Final = values.Checks[2];
    cls.System = values.Checks[3];
    cls.Hidden = values.Checks[4];
    // Below 4.2 these fields are left alone, whatever the page returned for them, so an edit on an
    // older server does not overwrite them with blanks.
    if (VersionNumber() >= 4.2) {
        cls.Language = values.Language;
        cls.Import = values.Import;
        SetIf(cls.NoContext, values.NoContext);
        SetIf(cls.Dynamic, values.Dynamic);
        SetIf(cls.ProcedureBlock, values.ProcedureBlock);
        cls.SoapBodyUse = values.SoapBodyUse;
        cls.SoapBindingStyle = values.SoapBindingStyle;
    }
    cls.SetClassName(cls.Name);
    cls.StorageStrategy = values.StorageStrategy;
    return true;
}

THierarchyNode TClassPageEditor::Hierarchy(const std::string& className) const {
    return BuildHierarchy(explorer_.Classes(), className, VersionNumber());
}

// A class already in the tree is only selected. Otherwise it is loaded without its super classes,
// and if it is still not registered after that, the call ends quietly and the selection stays.
void TClassPageEditor::OpenHierarchyClass(const std::string& className) {
    TClassTreeNode* node = explorer_.ClassNode(className);
    if (!node) {
        TWaitCursor wait(host_);
        explorer_.LoadClass(className, false);
        TCacheClass* cls = explorer_.FindRegisteredClass(className);
        if (!cls)
            return;
        // A class with a design has to be among the form class names; ApplyClassPage consults that
        // list when it renames the class.
        if (cls->HasDesign)
            explorer_.Classes().AddFormClassName(cls->Name);
        // Looked up again because loading may have added the node, and by the registered name,
        // which may be spelled differently from the name asked for.
        node = explorer_.ClassNode(cls->Name);
        if (!node) {
            // Shown even where the class filter would hide it.
            node = explorer_.AddClassTreeNode(nullptr, cls, imgClass, TClassNodeKind::Class, {});
            explorer_.RebuildClassNode(node);
        }
    }
    explorer_.SelectNode(node);
    explorer_.Project().pcClassesChange();
}

// ---- Property page -----------------------------------------------------------------------------

namespace {

// The rows of the class summary query whose Datatype column is set, their names gathered on the
// server as $LIST chunks of under 30,000 characters in CDATATYPES(1..n): one request however many
// classes the server has. The result set lives in CDATATYPES too, so the one kill afterwards
// closes it.
constexpr char kGatherDatatypes[] =
    "k CDATATYPES s CDATATYPES=##class(%ResultSet).%New(\"%Dictionary.ClassDefinition:Summary\"),"
    "CDATATYPES(\"n\")=1,CDATATYPES(1)=\"\" "
    "i CDATATYPES'=\"\",CDATATYPES.Execute() f  q:'CDATATYPES.Next()  "
    "i CDATATYPES.GetDataByName(\"Datatype\") s CDATATYPES(\"e\")=$lb(CDATATYPES.GetDataByName(\"Name\")) "
    "s:$l(CDATATYPES(CDATATYPES(\"n\")))+$l(CDATATYPES(\"e\"))>29999 "
    "CDATATYPES(\"n\")=CDATATYPES(\"n\")+1,CDATATYPES(CDATATYPES(\"n\"))=\"\" "
    "s CDATATYPES(CDATATYPES(\"n\"))=CDATATYPES(CDATATYPES(\"n\"))_CDATATYPES(\"e\")";
// The number of the last chunk. It starts at 1, so a server without datatype classes still answers
// with one empty chunk. It steps up before a name that would not fit: with 29,990 characters
// gathered, a 12-character entry makes 30,002, so it opens the next chunk.
constexpr char kDatatypeChunkCount[] = "CDATATYPES(\"n\")";
constexpr char kDatatypeChunk[] = "CDATATYPES(%d)";
constexpr char kDatatypeVar[] = "CDATATYPES";
// More chunks than this is no answer to believe.
constexpr std::int64_t kMaxDatatypeChunks = 1000;

} // namespace

// Asks the server on the first call and keeps the answer until ClassModelCleared resets it. An
// empty answer is kept as well, so a server that refused the query is not asked again on the same
// connection.
const std::vector<std::string>& TClassPageEditor::ServerDatatypeClasses() const {
    if (serverDatatypes_)
        return *serverDatatypes_;
    std::vector<std::string> names;
    TServerRequests& server = host_.Server();
    try {
        server.Execute(kGatherDatatypes);
        // A count that is no number is taken as 0, and no chunk is read.
        const std::int64_t chunks = ServerTextToInteger(server.GetValue(kDatatypeChunkCount)).value_or(0);
        for (std::int64_t i = 1; i <= std::min(chunks, kMaxDatatypeChunks); ++i) {
            // Returning true keeps the walk going, so an element that is no class name is skipped
            // and the ones after it are still read.
            TCacheList::Walk(server.GetValue(Format(kDatatypeChunk, {i})), [&](const TListElement& e) {
                if (const std::string name = e.Text(); IsClassName(name))
                    names.push_back(NormalizeClassName(name, MajorVersion()));
                return true;
            });
        }
        // The array stays on the server until it is killed, so this runs as soon as the last chunk
        // has been read.
        server.Kill(kDatatypeVar);
    } catch (const EMConnectError& e) {
        // The server refused the query (an older dictionary): the list holds the loaded classes
        // only. A lost connection is no such answer.
        if (e.ErrorCode != 0)
            throw;
        // Drops names from chunks read before the failure, so that a partial list is never kept as
        // the server's answer. The kill after it removes what the query had left in the array.
        names.clear();
        server.Kill(kDatatypeVar);
    }
    serverDatatypes_ = std::move(names);
    return *serverDatatypes_;
}

// The first call on a connection may wait for the server; later ones use the names kept by
// ServerDatatypeClasses.
std::vector<std::string> TClassPageEditor::ClassTypeList(const std::string& delimiter) const {
    return BuildTypeList(explorer_.Classes(), ServerDatatypeClasses(), delimiter);
}

// The type is qualified with the package of the class the property belongs to. The super classes
// are loaded along with the type class, and the result is null when the class is still not
// registered after the load.
TCacheClass* TClassPageEditor::PropertyTypeClass(const TCacheProperty& property) {
    const std::string name =
        QualifyClassName(property.Type, MajorVersion(), ExtractPackageName(property.ClassName));
    explorer_.LoadClassBehind(name, true);
    return explorer_.FindRegisteredClass(name);
}

std::vector<TParamRow> TClassPageEditor::PropertyParameters(const TCacheProperty& p) {
    // A property without a type has no type class to ask, so nothing is loaded and nothing
    // reported.
    if (p.Type.empty())
        return {};
    try {
        return PropertyParameterRows(p, PropertyTypeClass(p), FStandardParameters);
    } catch (const std::exception& e) {
        // The failure ends here and is not passed on, so the other values of the property page can
        // still be shown, only without parameter rows.
        ShowParameterError(e.what());
        return {};
    }
}

TPropertyPageValues TClassPageEditor::PropertyPageValues(const TCacheProperty& p, bool withParameters) {
    TPropertyPageValues v;
    v.Name = p.Name;
    // Qualified with the same arguments as in PropertyTypeClass, so the type on the page is the
    // name whose class supplies the parameter rows.
    v.Type = QualifyClassName(p.Type, MajorVersion(), ExtractPackageName(p.ClassName));
    v.Collection = p.Collection;
    v.InitialExpression = p.InitialExpression;
    v.Description = p.Description;
    // ApplyPropertyPage reads these by position, 0 for Private up to 5 for Transient; both lists
    // must change together.
    v.Checks = {p.Private, p.Calculated, p.Required, p.Final, p.MultiDimensional, p.Transient};
    v.Relationship = p.Relationship;
    v.Cardinality = p.Cardinality;
    v.Inverse = p.Inverse;
    v.NotInheritable = p.NotInheritable;
    v.ReadOnly = p.ReadOnly;
    v.SequenceNumber = std::to_string(p.SequenceNumber);
    v.UdlTexts = p.UDLTexts.empty() ? text::kUdlTextsNone : text::kUdlTextsShown;
    // Without parameters the rows stay empty, and no class is loaded; PropertyParameters can
    // supply them later.
    if (withParameters)
        v.Parameters = PropertyParameters(p);
    return v;
}

// The clash check and the designer's consent come before the lock, so a refused rename takes no
// lock. After the lock the design is renamed first, then the undo entry is pushed, then the fields
// are written.
bool TClassPageEditor::ApplyPropertyPage(TCacheClass& cls, TCacheProperty& p,
                                         const TPropertyPageValues& values) {
    // A property that has no name yet is not being renamed: there is no old name that a control in
    // the design could carry.
    const bool rename = !p.Name.empty() && values.Name != p.Name;
    if (rename) {
        if (explorer_.FindProperty(cls, values.Name))
            throw ETarvelUserError(text::kPropertyExists);
        // The designer says why it refuses; the page shows the property as it is.
        if (cls.HasDesign && !explorer_.Designer().CanRenameControl(p.Name, values.Name))
            return false;
    }
    if (!Lock(cls))
        return false;
    if (rename)
        RenameInDesign(cls, p.Name, values.Name, false);
    cls.Undo.Push(TUndoAction::uaChanged, p);
    p.Name = values.Name;
    p.Type = values.Type;
    // Derived from the type just written, so it must follow that assignment; the two would
    // disagree if only one were changed.
    p.TypeKind = TypeKindOf(p.Type);
    p.Collection = static_cast<std::uint8_t>(values.Collection);
    p.InitialExpression = values.InitialExpression;
    p.Description = values.Description;
    p.Private = values.Checks[0];
    p.Calculated = values.Checks[1];
    p.Required = values.Checks[2];
    p.Final = values.Checks[3];
    p.MultiDimensional = values.Checks[4];
    p.Transient = values.Checks[5];
    p.Relationship = values.Relationship;
    p.Cardinality = values.Cardinality;
    p.Inverse = values.Inverse;
    // The parameter rows are written on every server version; only the fields below depend on 4.2.
    ApplyParameterRows(p.Parameters, values.Parameters);
    if (VersionNumber() >= 4.2) {
        SetIf(p.NotInheritable, values.NotInheritable);
        SetIf(p.ReadOnly, values.ReadOnly);
        p.SequenceNumber = EditInteger(values.SequenceNumber);
    }
    return true;
}

// ---- Method page -------------------------------------------------------------------------------

TMethodPageValues TClassPageEditor::MethodPageValues(const TCacheMethod& m) const {
    TMethodPageValues v;
    v.Name = m.Name;
    v.ClientMethod = m.ClientMethod;
    v.WebMethod = m.WebMethod;
    v.ClassMethod = m.ClassMethod;
    v.ReturnType = QualifyClassName(m.ReturnType, MajorVersion(), ExtractPackageName(m.ClassName));
    v.Description = m.Description;
    v.FormalSpec = m.FormalSpec;
    v.CodeMode = m.CodeMode;
    // The page holds the code as one text, while the model keeps lines; ApplyMethodPage splits the
    // text again with SplitCodeLines.
    v.Code = m.Code.Text();
    // ClassMethodItem is a field apart from ClassMethod, which has its own check box, and each is
    // written back separately. ApplyMethodPage reads the four by position.
    v.Checks = {m.Private, m.Final, m.ClassMethodItem, m.SqlProc};
    v.Language = m.Language;
    v.SqlName = m.SqlName;
    v.GenerateAfter = m.GenerateAfter;
    v.PlaceAfter = m.PlaceAfter;
    v.ClientName = m.ClientName;
    v.PublicList = m.PublicList;
    v.SequenceNumber = std::to_string(m.SequenceNumber);
    v.SoapBindingStyle = m.SoapBindingStyle;
    v.SoapBodyUse = m.SoapBodyUse;
    v.NotForProperty = m.NotForProperty;
    v.NotInheritable = m.NotInheritable;
    v.WebMethodItem = m.WebMethodItem;
    v.Abstract = m.Abstract;
    v.ProcedureBlock = m.ProcedureBlock;
    v.ServerOnly = m.ServerOnly;
    // Built from the model, not from the edits, so it shows the method as last applied.
    // ApplyMethodPage does not read it.
    v.Prototype = MethodPrototype(m, MajorVersion());
    return v;
}

bool TClassPageEditor::ApplyMethodPage(TCacheClass& cls, TCacheMethod& m, const TMethodPageValues& values) {
    const bool rename = !m.Name.empty() && values.Name != m.Name;
    if (rename) {
        if (explorer_.FindMethod(cls, values.Name))
            throw ETarvelUserError(text::kMethodExists);
        if (cls.HasDesign && !explorer_.Designer().CanRenameControl(m.Name, values.Name))
            return false;
    }
    if (!Lock(cls))
        return false;
    // The last argument selects the event handler rename in the design. m.Name still holds the old
    // name here and is overwritten only below.
    if (rename)
        RenameInDesign(cls, m.Name, values.Name, true);
    cls.Undo.Push(TUndoAction::uaChanged, m);
    m.Name = values.Name;
    m.ClientMethod = values.ClientMethod;
    m.WebMethod = values.WebMethod;
    m.ClassMethod = values.ClassMethod;
    m.ReturnType = values.ReturnType;
    // The flag and the kind both follow from the return type written above: an emptied type clears
    // HasReturnType. Code that sets ReturnType elsewhere has to keep all three in step.
    m.HasReturnType = !m.ReturnType.empty();
    m.ReturnKind = TypeKindOf(m.ReturnType);
    m.Description = values.Description;
    m.FormalSpec = values.FormalSpec;
    m.CodeMode = values.CodeMode;
    m.Code = SplitCodeLines(values.Code);
    m.Private = values.Checks[0];
    m.Final = values.Checks[1];
    m.ClassMethodItem = values.Checks[2];
    m.SqlProc = values.Checks[3];
    // On an older server the method keeps its language, SQL name, ordering and SOAP fields as they
    // were. From 4.2 on the texts are always written, the optional checks only when the page had
    // them.
    if (VersionNumber() >= 4.2) {
        m.Language = values.Language;
        m.SqlName = values.SqlName;
        m.GenerateAfter = values.GenerateAfter;
        m.PlaceAfter = values.PlaceAfter;
        m.ClientName = values.ClientName;
        m.PublicList = values.PublicList;
        m.SequenceNumber = EditInteger(values.SequenceNumber);
        m.SoapBindingStyle = values.SoapBindingStyle;
        m.SoapBodyUse = values.SoapBodyUse;
        SetIf(m.NotForProperty, values.NotForProperty);
        SetIf(m.NotInheritable, values.NotInheritable);
        SetIf(m.WebMethodItem, values.WebMethodItem);
        SetIf(m.Abstract, values.Abstract);
        SetIf(m.ProcedureBlock, values.ProcedureBlock);
        SetIf(m.ServerOnly, values.ServerOnly);
    }
    return true;
}

// ---- Parameter and query pages -----------------------------------------------------------------

TParameterPageValues TClassPageEditor::ParameterPageValues(const TCacheParameter& p) const {
    TParameterPageValues v;
    v.Name = p.Name;
    v.Final = p.Final;
    v.Default = p.Default;
    v.Description = p.Description;
    v.Flags = p.Flags;
    v.Type = p.Type;
    v.Constraint = p.Constraint;
    v.SequenceNumber = std::to_string(p.SequenceNumber);
    return v;
}

bool TClassPageEditor::ApplyParameterPage(TCacheClass& cls, TCacheParameter& p,
                                          const TParameterPageValues& values) {
    // IndexOfParameter gives -1 when the class has no parameter of that name. Unlike properties
    // and methods, parameters have no counterpart in the form design, so a rename needs no consent
    // from the designer.
    if (!p.Name.empty() && values.Name != p.Name && cls.IndexOfParameter(values.Name) != -1)
        throw ETarvelUserError(text::kParameterExists);
    if (!Lock(cls))
        return false;
    cls.Undo.Push(TUndoAction::uaChanged, p);
    p.Name = values.Name;
    p.Final = values.Final;
    p.Default = values.Default;
    p.Description = values.Description;
    p.Constraint = values.Constraint;
    p.Flags = values.Flags;
    p.Type = values.Type;
    if (VersionNumber() >= 4.2)
        p.SequenceNumber = EditInteger(values.SequenceNumber);
    return true;
}

TQueryPageValues TClassPageEditor::QueryPageValues(const TCacheQuery& q) const {
    TQueryPageValues v;
    v.Name = q.Name;
    v.FormalSpec = q.FormalSpec;
    v.Type = q.Type;
    // The query has no fields for these two; they are entries in its parameter list, found by name
    // and written back under the same names in ApplyQueryPage.
    v.ContainId = NameValue(q.Parameters, text::kContainIdParam);
    v.RowSpec = NameValue(q.Parameters, text::kRowSpecParam);
    v.Description = q.Description;
    v.SqlView = q.SqlView;
    v.SqlViewName = q.SqlViewName;
    v.SqlProc = q.SqlProc;
    v.SqlQuery = q.SqlQuery;
    v.SqlName = q.SqlName;
    return v;
}

// Follows the same order as the parameter page: name clash, lock, undo entry, writes. Keeping the
// current name skips the clash check, which would otherwise find the query itself.
bool TClassPageEditor::ApplyQueryPage(TCacheClass& cls, TCacheQuery& q, const TQueryPageValues& values) {
    if (!q.Name.empty() && values.Name != q.Name && cls.IndexOfQuery(values.Name) != -1)
        throw ETarvelUserError(text::kQueryExists);
    if (!Lock(cls))
        return false;
    cls.Undo.Push(TUndoAction::uaChanged, q);
    q.Name = values.Name;
    q.FormalSpec = values.FormalSpec;
    q.Type = values.Type;
    SetNameValue(q.Parameters, text::kContainIdParam, values.ContainId);
    SetNameValue(q.Parameters, text::kRowSpecParam, values.RowSpec);
    q.Description = values.Description;
    q.SqlView = values.SqlView;
    q.SqlViewName = values.SqlViewName;
    q.SqlProc = values.SqlProc;
    q.SqlQuery = values.SqlQuery;
    // The SQL name is shown for every version but stored only from 4.2 on; below that the query
    // keeps the one it has.
    if (VersionNumber() >= 4.2)
        q.SqlName = values.SqlName;
    return true;
}

} // namespace fenrik
