/*
 * Lets the document life cycle treat classes of the class explorer as documents, and switches the
 * class editor's controls between editable and read-only. The site keeps no data of its own: the
 * current class comes from the tree's selected node, and stamps and modified marks live in the
 * registered class models. A read-only switch passes the pages' controls to the control list,
 * which merges them with the registered ones, sorts them by the name table and switches them one
 * by one. The list remembers the last state, so a control registered later still follows it.
 */
#include "classeditor/ClassDocuments.h"

#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"
#include "platform/ControlProperties.h"

#include <QObject>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace fenrik {

namespace {

// The order in which the class editor's controls are switched.
constexpr std::string_view kControlOrder[] = {"PNameEdit",
                                              "FPropertyTypeCombo",
                                              "ChracteristicsLB",
                                              "CollectionCB",
                                              "InitValueEdit",
                                              "cbRelationship",
                                              "cmbCardinality",
                                              "cmbInverse",
                                              "edPropSequenceNumber",
                                              "sbPropULDTexts",
                                              "ParamsView",
                                              "DescriptionMemo",
                                              "MNameEdit",
                                              "FMethodTypeCombo",
                                              "ChecksLB",
                                              "ParamsEdit",
                                              "CodeModeCB",
                                              "cbMethodLang",
                                              "edtGenerateAfter",
                                              "edtPlaceAfter",
                                              "edtSQLName",
                                              "edClientName",
                                              "edSequenceNumber",
                                              "edPublicList",
                                              "edSoapBindingStyle",
                                              "edSoapBodyUse",
                                              "MDescriptionMemo",
                                              "ParamNameEdit",
                                              "FinalCB",
                                              "ValueEdit",
                                              "cbParamFlags",
                                              "cbParamType",
                                              "sbSelectSuperClasses",
                                              "edParamSequenceNumber",
                                              "edtParamConstraint",
                                              "ParamDMemo",
                                              "CNameEdit",
                                              "ClassChecks",
                                              "SuperEdit",
                                              "CodeIncEdit",
                                              "GenIncEdit",
                                              "CompileAfterEdit",
                                              "edImport",
                                              "cbClassSoapBodyUse",
                                              "cbClassSoapBindingStyle",
                                              "cbClassLanguage",
                                              "CDescriptionMemo",
                                              "treeHierarchy",
                                              "CodeEditor",
                                              "PropsView",
                                              "MethodsView",
                                              "ParamView",
                                              "QueryView",
                                              "rgClassType",
                                              "cmbStorage",
                                              "sbStorageNew",
                                              "sbStorageDelete",
                                              "miNewMethod",
                                              "miNewProperty",
                                              "miNewParameter",
                                              "miNewQuery",
                                              "miWizards",
                                              "Property1",
                                              "Method1",
                                              "Parameter1",
                                              "Query1",
                                              "QNameEdit",
                                              "QParamsEdit",
                                              "IDColumnEdit",
                                              "SQLViewCB",
                                              "SQLViewEdit",
                                              "SQLStoredProcCB",
                                              "edtQuerySQLName",
                                              "RowSpecEdit",
                                              "QDescription",
                                              "QueryEditor"};

// Position of the control's object name in the table. A name not found gives the table's length,
// so unnamed and unknown controls rank equal, behind every listed one.
std::size_t Rank(const QObject* control) {
    // The byte array needs a name of its own: the view below only points into it and would dangle
    // if it were made from a temporary.
    const QByteArray name = control->objectName().toLatin1();
    const std::string_view key(name.constData(), static_cast<std::size_t>(name.size()));
    const auto it = std::find(std::begin(kControlOrder), std::end(kControlOrder), key);
    return static_cast<std::size_t>(it - std::begin(kControlOrder));
}

} // namespace

void TClassReadOnlyControls::Register(QObject* control) {
    if (!control)
        return;
    // The same control may be registered twice; Controls() drops the repeat when it builds its
    // list.
    controls_.emplace_back(control);
    // Switches the newcomer alone, as the controls registered earlier already had their switch.
    // While the class is editable nothing is called, so the control keeps the state it came with.
    if (readOnly_)
        SetControlsReadOnly({control}, true);
}

// The result holds plain pointers to what is alive at the time of the call, so it is meant to be
// used at once and not stored.
std::vector<QObject*> TClassReadOnlyControls::Controls(const std::vector<QObject*>& pageControls) const {
    std::vector<QObject*> live;
    // These come as plain pointers, so only null can be told apart here; the caller must pass
    // controls that still exist.
    for (QObject* c : pageControls)
        if (c && std::find(live.begin(), live.end(), c) == live.end())
            live.push_back(c);
    // A QPointer turns null when its object is destroyed. Such entries stay in the list and are
    // passed over each time, so controls need not unregister.
    for (const QPointer<QObject>& c : controls_)
        if (c && std::find(live.begin(), live.end(), c.data()) == live.end())
            live.push_back(c.data());
    // A registered PNameEdit (rank 0) moves ahead of a page's CollectionCB (rank 3). The sort has
    // to be stable: controls of equal rank, such as two unknown names, keep their order from
    // above, the pages' before the registered.
    std::stable_sort(live.begin(), live.end(),
                     [](const QObject* a, const QObject* b) { return Rank(a) < Rank(b); });
    return live;
}

void TClassReadOnlyControls::SetReadOnly(bool readOnly, const std::vector<QObject*>& pageControls) {
    // Stored for Register(), which applies it to later controls. The pages' controls are not
    // stored, so the caller must pass them on every switch.
    readOnly_ = readOnly;
    for (QObject* control : Controls(pageControls))
        SetControlsReadOnly({control}, readOnly);
}

// ---- The class site -----------------------------------------------------------------------------

bool TClassDocuments::CurrentObject(std::string& name, TDocumentType& type) const {
    // Both outputs are set before the lookup, so without a selected class the caller gets an empty
    // name, never an old one. The result is true even then; the empty name is the sign that there
    // is no class.
    type = TDocumentType::Class;
    name.clear();
    if (TClassTreeNode* node = ClassNodeOf(explorer_.ClassTree().Selected()))
        if (const TCacheClass* cls = NodeClass(node->Data()))
            name = cls->Name;
    return true;
}

void TClassDocuments::SetObjectReadOnly(const std::string&, TDocumentType, bool readOnly) {
    // The name plays no part: the editor has one set of controls, and the switch applies to them
    // whichever class is shown.
    explorer_.ReadOnlyControls().SetReadOnly(readOnly, explorer_.Pages().ClassControls());
}

std::string TClassDocuments::RememberedStamp(const std::string& name, TDocumentType) const {
    // Asks for the registered class only, since the explorer's FindClass would load a missing one.
    // A class that is not registered has an empty stamp.
    const TCacheClass* cls = explorer_.FindRegisteredClass(name);
    return cls ? cls->TimeChanged : std::string();
}

void TClassDocuments::RememberStamp(const std::string& name, TDocumentType, const std::string& stamp) {
    // A class that is not registered has nowhere to keep a stamp, so the call then changes
    // nothing.
    if (TCacheClass* cls = explorer_.FindRegisteredClass(name))
        cls->TimeChanged = stamp;
}

std::vector<TDocumentRef> TClassDocuments::ModifiedDocuments() const {
    std::vector<TDocumentRef> documents;
    // System classes are left out even when marked modified. The rest come in the order of the
    // class list, whether or not the tree shows them.
    for (const auto& cls : explorer_.Classes().ClassList)
        if (cls->Modified && !cls->System)
            documents.push_back({cls->Name, TDocumentType::Class});
    return documents;
}

void TClassDocuments::ReloadDocument(const std::string& name, TDocumentType) {
    // Only a class already in the list is read again; any other name is passed over, not loaded.
    if (TCacheClass* cls = explorer_.FindRegisteredClass(name))
        explorer_.ReloadClass(*cls);
}

} // namespace fenrik
