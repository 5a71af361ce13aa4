#pragma once
// The editor pages of a class and of its members, apart from their widgets: what each page shows
// of the class model, how its values go back into the model (names checked first, then the class's
// edit lock, then the writes), the page-modified flag and the dispatch by node kind. The widgets
// (ui/ClassPagesForm.h) derive from this and move the values in and out of their controls.

#include "classeditor/ClassEditorSeams.h"
#include "classeditor/PageRules.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
struct TClassNodeData;

struct TClassPageValues {
    std::string Name, Super, IncludeCode, IncludeGenerator, CompileAfter, Description;
    std::array<bool, 5> Checks{}; // Abstract, Datatype, Final, System, Hidden
    std::string Language, Import, SoapBodyUse, SoapBindingStyle;
    // The check items that exist only after a reconnect to a newer server.
    std::optional<bool> NoContext, Dynamic, ProcedureBlock;
    std::string TimeCreated, TimeChanged; // shown only
    // The Storage page: the class type and whether the user chose it, and the storage strategy.
    int ClassType = 0;
    bool ClassTypeChanged = false;
    std::string StorageStrategy;
};

struct TPropertyPageValues {
    std::string Name, Type, InitialExpression, Description, Cardinality, Inverse;
    int Collection = ckNone;
    std::array<bool, 6> Checks{}; // Private, Calculated, Required, Final, MultiDimensional, Transient
    bool Relationship = false;
    std::optional<bool> NotInheritable, ReadOnly;
    std::string SequenceNumber, UdlTexts;
    std::vector<TParamRow> Parameters;
};

struct TMethodPageValues {
    std::string Name, ReturnType, Description, FormalSpec, CodeMode, Code;
    bool ClientMethod = false, WebMethod = false, ClassMethod = false; // the check boxes
    std::array<bool, 4> Checks{}; // Private, Final, Class Method (first copy), SQL Stored Procedure
    std::string Language, SqlName, GenerateAfter, PlaceAfter, ClientName, PublicList, SequenceNumber;
    std::string SoapBindingStyle, SoapBodyUse;
    std::optional<bool> NotForProperty, NotInheritable, WebMethodItem, Abstract, ProcedureBlock, ServerOnly;
    std::string Prototype; // shown only
};

struct TParameterPageValues {
    std::string Name, Default, Description, Flags, Type, Constraint, SequenceNumber;
    bool Final = false;
};

struct TQueryPageValues {
    std::string Name, FormalSpec, Type, ContainId, RowSpec, Description, SqlViewName, SqlQuery, SqlName;
    bool SqlView = false, SqlProc = false;
};

// The integer of an edit, 0 when the text is none.
std::int32_t EditInteger(const std::string& text);

class TClassPageEditor : public TClassPages {
public:
    TClassPageEditor(TClassEditorHost& host, TClassExplorer& explorer);
    ~TClassPageEditor() override;

    // TClassPages.
    bool PageModified() const override { return FPageModified; }
    void ShowNodePage(TClassTreeNode* node) override;
    void ApplyNodePage(TClassTreeNode* node) override;

    // The page-modified flag and nothing else.
    void SetModifiedFlag(bool value) { FPageModified = value; }
    // The change handler of every editing control.
    void ValueChanged();
    // Apply Changes (Ctrl+S) on the class pages: the pending edits of the selected node.
    void miApplyChangesClick();

    // Values of the pages as the model gives them, and written back. Names are checked first
    // (raising what they refuse), then the class's edit lock is taken: false when the lock or the
    // designer's rename was refused and nothing was written.
    TClassPageValues ClassPageValues(const TCacheClass& cls) const;
    bool ApplyClassPage(TCacheClass& cls, const TClassPageValues& values);
    TPropertyPageValues PropertyPageValues(const TCacheProperty& property, bool withParameters = true);
    // The rows of the property's parameters; a type class that cannot be read is reported once and
    // gives none.
    std::vector<TParamRow> PropertyParameters(const TCacheProperty& property);
    bool ApplyPropertyPage(TCacheClass& cls, TCacheProperty& property, const TPropertyPageValues& values);
    TMethodPageValues MethodPageValues(const TCacheMethod& method) const;
    bool ApplyMethodPage(TCacheClass& cls, TCacheMethod& method, const TMethodPageValues& values);
    TParameterPageValues ParameterPageValues(const TCacheParameter& parameter) const;
    bool ApplyParameterPage(TCacheClass& cls, TCacheParameter& parameter, const TParameterPageValues& values);
    TQueryPageValues QueryPageValues(const TCacheQuery& query) const;
    bool ApplyQueryPage(TCacheClass& cls, TCacheQuery& query, const TQueryPageValues& values);

    // The class node's modified mark and the class's edit lock with it; false when the lock was
    // refused.
    bool SetClassModified(TClassTreeNode* classNode, bool flag);

    // The type class of the property, loaded with its supers; raises what the load raises.
    TCacheClass* PropertyTypeClass(const TCacheProperty& property);

    // The type combos' lines: the loaded and the server's datatype classes, the delimiter, every
    // loaded class and the server's datatype classes. The server is asked once per connection.
    std::vector<std::string> ClassTypeList(const std::string& delimiter) const;
    // The datatype classes the server defines, normalised; none when the server could not say.
    const std::vector<std::string>& ServerDatatypeClasses() const;
    // A new connection or a rebuilt model: the server's datatypes are asked again when next needed.
    void ClassModelCleared() override { serverDatatypes_.reset(); }
    THierarchyNode Hierarchy(const std::string& className) const;
    // Loads the class of a hierarchy entry when the tree has none and selects its node.
    void OpenHierarchyClass(const std::string& className);

    TClassEditorHost& Host() const { return host_; }
    TClassExplorer& Explorer() const { return explorer_; }

protected:
    // What the widgets do: show values, read them back. A page reads the controls it has; items
    // that do not exist read as none.
    virtual void ShowClassValues(const TClassPageValues& values, const THierarchyNode& hierarchy) = 0;
    virtual TClassPageValues ReadClassValues() const = 0;
    virtual void ShowPropertyValues(const TPropertyPageValues& values) = 0;
    virtual TPropertyPageValues ReadPropertyValues() const = 0;
    virtual void ShowMethodValues(const TMethodPageValues& values, TMethodHighlighter highlighter) = 0;
    virtual TMethodPageValues ReadMethodValues() const = 0;
    virtual void ShowParameterValues(const TParameterPageValues& values) = 0;
    virtual TParameterPageValues ReadParameterValues() const = 0;
    virtual void ShowQueryValues(const TQueryPageValues& values) = 0;
    virtual TQueryPageValues ReadQueryValues() const = 0;
    // A property's parameters could not be read: the message, once.
    virtual void ShowParameterError(const std::string& message) = 0;
    // The widgets fill the parameters after the selection that showed the page has settled: reading
    // the type class may add class nodes to the tree.
    virtual bool DeferPropertyParameters() const { return false; }
    // The Storage page fills itself after the class page (ui/StoragePageForm.h).
    virtual void ShowStoragePage(TClassTreeNode* /*classNode*/) {}

    double VersionNumber() const;
    int MajorVersion() const;

private:
    bool Lock(TCacheClass& cls);
    void RenameInDesign(TCacheClass& cls, const std::string& oldName, const std::string& newName,
                        bool method);

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    bool FPageModified = false;
    std::vector<std::unique_ptr<TCacheParameter>> FStandardParameters;
    mutable std::optional<std::vector<std::string>> serverDatatypes_;
};

} // namespace fenrik
