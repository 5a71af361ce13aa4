#pragma once
// The form designer as the class editor sees it: the design of the current class loaded into the
// designer and written back, the controls renamed or deleted when their class properties are, the
// event handlers checked before a save, and the code designer's requests answered on the class
// model and the class tree. Plain C++: the design surface, the palette and the inspector
// (ui/DesignerFeature.h) show it and hand the user's actions to it.

#include "classeditor/ClassEditorSeams.h"
#include "designer/FormDesigner.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
class TClassTreeNode;

// The designer pack's message bus: listeners are called from the last registered to the first;
// a listener that sets a non-zero result stops the dispatch.
struct TDesignerMessage {
    int Msg = 0;
    std::string WParam;
    const void* LParam = nullptr;
    int Result = 0;
};

enum : int {
    cmPaletteClick = 2029,
    cmSelectionChanged = 2036,
    cmShowInspector = 2037,
    cmToolBarForm = 2042,
    cmInspectorRequest = 2057,
};

class TDesignerBus {
public:
    using TListener = std::function<void(TDesignerMessage&)>;
    // Returns a handle for RemoveListener.
    int AddListener(TListener listener);
    void RemoveListener(int handle);
    void Broadcast(TDesignerMessage& message) const;

private:
    std::vector<std::pair<int, TListener>> listeners_;
    int next_ = 1;
};

// The widgets that show the designer.
class TDesignerView {
public:
    virtual ~TDesignerView() = default;
    // The design or the surface changed: paint again.
    virtual void DesignChanged() {}
    // The selection changed: the inspector and the component list follow.
    virtual void SelectionChanged() {}
    // The designer's class pending from the palette was cleared.
    virtual void PaletteReset() {}
};

class TDesignerHosting : public TClassDesigner, private TCodeDesignerSite {
public:
    TDesignerHosting(TClassEditorHost& host, TClassExplorer& explorer);
    ~TDesignerHosting() override;

    void SetView(TDesignerView* view) { view_ = view; }
    TFormDesigner& Designer() { return *designer_; }
    TDesignerBus& Bus() { return bus_; }

    // ---- TClassDesigner ----
    void LoadClassDesign() override;
    void SaveDesignToClass() override;
    void DeleteControl(const std::string& name) override;
    void RenameControl(const std::string& oldName, const std::string& newName) override;
    void RenameEventHandler(const std::string& oldName, const std::string& newName) override;
    bool CanRenameControl(const std::string& oldName, const std::string& newName) override;
    bool CheckEventHandlersBeforeSave() override;
    void Undo() override;
    bool CanUndo() const override;
    bool DesignModified() const override;
    void GenerateFormMembers(TCacheClass& cls, bool createEventMethods) override;
    void CloseEditorWindows() override;
    // An editor window of the design (anything with a close() slot); closed with the others.
    void AddEditorWindow(QObject* window);
    TModalResult RunFormWizard() override { return formWizard_ ? formWizard_() : TModalResult::mrCancel; }
    // The form wizard's dialog, installed by the window.
    void SetFormWizard(std::function<TModalResult()> run) { formWizard_ = std::move(run); }

    // The handler check of the class save, on the design stored in the class: a handler whose user
    // code is empty is deleted with its bindings; a missing one is asked about (Yes removes the
    // bindings, No keeps them, Cancel stops: false). The class's design text takes the result.
    bool CheckEventHandlers(TCacheClass& cls);

    // The design surface is replaced by an empty one.
    void DesignerClearForm();
    // The designer's text of the surface; clears its modified mark.
    std::string DesignerSaveForm();

    void BeginDesignerUpdate() { ++updateCount_; }
    void EndDesignerUpdate() { --updateCount_; }
    bool IsDesignerInUpdate() const { return updateCount_ > 0; }

    // The class being designed, none without a current class.
    TCacheClass* CurrentClass() const;
    // While set, the code designer's requests go to this class instead of the current one.
    TCacheClass* CodeDesignerClass = nullptr;

    // Property help for the inspector's active property: nothing unless the start class is a form
    // class (asked of the server on every change) and the help is shown; the description comes
    // from the control's server class or the nearest super class that has the property, up to
    // the product's persistent base. None when nothing changes.
    struct THelp {
        std::string Property;
        std::string Text;
    };
    std::optional<THelp> ObjectInspectorActivePropertyChanged(const std::string& objectClass,
                                                              const std::string& property, bool helpShown);

    // The palette: the class inserted by the next click, and back to the arrow.
    void SetPaletteClass(const std::string& className);

private:
    // TCodeDesignerSite.
    TCacheClass* DesignedClass() override;
    bool MarkClassModified() override;
    void ClassMembersChanged() override;
    void ShowMethod(const std::string& name) override;
    void DesignUndoStateChange() override;
    void SelectionChanged() override;
    void DesignChanged() override;
    void CreateEventMethod(TCacheClass& cls, const std::string& name, const TTypeInfo& event) override;
    bool IsCompatibleMethod(const TCacheMethod& method, const TTypeInfo& event) override;
    bool IsEmptyHandler(const TCacheMethod& method) override;

    TClassTreeNode* ClassNodeOf(const TCacheClass& cls) const;

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    std::unique_ptr<TFormDesigner> designer_;
    TDesignerBus bus_;
    TDesignerView* view_ = nullptr;
    int updateCount_ = 0;
    std::vector<QPointer<QObject>> editorWindows_;
    std::string FHelpKey;
    std::string designedClass_; // the class whose design the surface shows
    std::function<TModalResult()> formWizard_;
};

// Where the caret goes in a handler's code: its first user-code line, the line after the start
// marker, after its leading blank; the start of the text without a marker. Line and character
// column, both from 1.
std::pair<int, int> UserCodeCaret(const TCodeLines& code);

} // namespace fenrik
