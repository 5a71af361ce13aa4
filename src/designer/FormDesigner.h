#pragma once
// The designer's core on one design: the selection, the class pending from the palette, the
// modified mark, and every user action as one command that is one undo step. A step keeps the
// design text as it was and the member changes the action made in the edited class (a control's
// property added, deleted or renamed, a handler created, a binding changed), so undo restores
// both. Plain C++: the design surface and the inspector show what this keeps and call it.

#include "classmodel/ClassMembers.h"
#include "designer/DesignModel.h"
#include "designer/LayoutRules.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fenrik {

class TCacheClass;
class TComponentMetadata;
struct TTypeInfo;

// What the designer needs of the class it designs; the hosting implements it over the class
// list and tree, tests with a plain class model.
class TCodeDesignerSite {
public:
    virtual ~TCodeDesignerSite() = default;
    // The class whose design this is; none refuses every action.
    virtual TCacheClass* DesignedClass() = 0;
    // Asked before an action changes anything: the first change of an unmodified class marks it
    // modified, which takes its edit lock; false refuses the action.
    virtual bool MarkClassModified() = 0;
    // Members were added, deleted or renamed: the tree follows the class.
    virtual void ClassMembersChanged() {}
    // A handler was created or chosen by a double click: show its code.
    virtual void ShowMethod(const std::string& /*name*/) {}
    // The Undo command follows the designer's undo state.
    virtual void DesignUndoStateChange() {}
    // The selection changed (the inspector and the component list follow it).
    virtual void SelectionChanged() {}
    // The design changed outside the selection (paint again).
    virtual void DesignChanged() {}
    // Creates the handler method for the event in the class (the event-handler template).
    virtual void CreateEventMethod(TCacheClass& /*cls*/, const std::string& /*name*/,
                                   const TTypeInfo& /*event*/) {}
    // A method of the class that fits the event.
    virtual bool IsCompatibleMethod(const TCacheMethod& /*method*/, const TTypeInfo& /*event*/) {
        return false;
    }
    // Whether a handler's user code is empty.
    virtual bool IsEmptyHandler(const TCacheMethod& /*method*/) { return false; }
};

// What one action changed in the class, to be undone in reverse.
struct TMemberChange {
    enum TKind { PropertyAdded, PropertyDeleted, PropertyRenamed, MethodCreated };
    TKind Kind = PropertyAdded;
    std::string Name;
    std::string NewName;
    std::optional<TCacheProperty> Property; // a deleted property with all its fields
    int Index = -1;                         // where it stood
};

// Measures a label's caption as the surface draws it; the surface installs one on its designer.
class TCaptionMeasure {
public:
    virtual ~TCaptionMeasure() = default;
    // The caption's width and height in the label's font: on one line, or broken into lines no
    // wider than wrapWidth when it is above 0.
    virtual std::pair<int, int> CaptionSize(const TDesignObject& label, int wrapWidth) const = 0;
};

class TFormDesigner {
public:
    static constexpr int kGrid = 8;
    static constexpr std::size_t kUndoLimit = 100;

    TFormDesigner(const TComponentMetadata& metadata, TCodeDesignerSite& site);
    ~TFormDesigner();
    TFormDesigner(const TFormDesigner&) = delete;
    TFormDesigner& operator=(const TFormDesigner&) = delete;

    // ---- The design ----
    // A fresh surface (the root with its defaults); the undo steps go with the old one.
    void ClearForm();
    // Reads design text into a fresh surface; raises EDesignTextError, keeping the old surface.
    void LoadDesign(const std::string& designText);
    std::string SaveDesign() const;
    TDesign& Design() const { return *design_; }
    TDesignObject* Root() const { return design_->Root(); }
    const TComponentMetadata& Metadata() const { return metadata_; }

    bool Modified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    // A change the inspector made without an action (the "Data" text of a report).
    void SetModified() { modified_ = true; }

    // ---- Selection ----
    const std::vector<TDesignObject*>& Selection() const { return selection_; }
    bool IsSelected(const TDesignObject* object) const;
    void Select(TDesignObject* object, bool add = false);
    void SelectList(const std::vector<TDesignObject*>& objects);
    // The objects inside the rectangle of the container (in its client coordinates).
    void SelectInRect(TDesignObject* container, const TDesignRect& rect);

    // The class the next click on the surface inserts; empty with the arrow.
    std::string PaletteClassToInsert;
    // After every insert: the palette goes back to the arrow.
    std::function<void()> OnAfterInsertComponent;

    // ---- Geometry ----
    static bool IsControl(const TComponentMetadata& metadata, const std::string& className);
    static bool IsWindowed(const TComponentMetadata& metadata, const std::string& className);
    static bool IsContainer(const TComponentMetadata& metadata, const std::string& className);
    bool IsControl(const TDesignObject* object) const { return Kind(object->ClassName()).Control; }
    // Left, Top, Width and Height as stored (a component that is no control: its position only).
    TDesignRect Bounds(const TDesignObject* object) const;
    // The size of the container's client area the children are placed in.
    TDesignRect ClientRect(const TDesignObject* container) const;
    // The root's window frame as its border style and main menu make it: the border on each side,
    // the caption bar and the menu bar, which make the difference between its outer and client size.
    struct TFormFrame {
        int Border = 0;
        int Caption = 0;
        int MenuBar = 0;
        int ExtraWidth() const { return 2 * Border; }
        int ExtraHeight() const { return 2 * Border + Caption + MenuBar; }
    };
    TFormFrame FormFrame() const;
    // Children in the order they are drawn: graphic controls below windowed ones, each in stream order.
    std::vector<TDesignObject*> PaintOrder(const TDesignObject* container) const;
    // The topmost object at a point of the container's client area, searching into containers;
    // the container itself when nothing is there. Aligned children are placed first.
    TDesignObject* HitTest(TDesignObject* container, int x, int y) const;
    // Applies Align (top, bottom, left, right, client, in that order) and anchors to the children.
    void ArrangeChildren(TDesignObject* container) const;
    // An object's rectangle as shown after alignment, in its parent's client coordinates.
    TDesignRect ShownBounds(const TDesignObject* object) const;
    // Where a label sizes itself to its caption, the captions are measured by this; none leaves
    // every label at its stored size.
    void SetCaptionMeasure(const TCaptionMeasure* measure) { captionMeasure_ = measure; }
    const TCaptionMeasure* CaptionMeasure() const { return captionMeasure_; }
    // The stored rectangle, sized to the caption for a label that sizes itself to it.
    TDesignRect SizedBounds(const TDesignObject* object) const;

    // ---- Actions: each is one undo step; a refused action changes nothing ----
    // Inserts PaletteClassToInsert (or className) into the container: at the point, or in the dragged
    // rectangle; snapped to the grid. Raises ETarvelUserError.
    TDesignObject* Insert(const std::string& className, TDesignObject* container, const TDesignRect& rect);
    // Moves and sizes the selected controls by the deltas, on the grid.
    void MoveSelection(int dx, int dy, int dw = 0, int dh = 0);
    void SetBounds(TDesignObject* object, const TDesignRect& rect);
    void DeleteSelection();
    void DeleteObject(TDesignObject* object);
    // Checks the new name first (valid, free in the design, no class property of the name).
    void Rename(TDesignObject* object, const std::string& newName);
    std::optional<std::string> RenameRefusal(const TDesignObject* object, const std::string& newName);
    // Sets a published value on every selected object that has the property.
    void SetValue(const std::string& path, const TDesignValue& value);
    void SetValueOf(TDesignObject* object, const std::string& path, const TDesignValue& value);
    // Removes the stored value from every selected object: the property takes its default.
    void ClearValue(const std::string& path);
    // Binds the event of every selected object to the handler; an empty name removes the binding.
    // A new handler name creates the method; an existing incompatible method is refused.
    void BindEvent(const std::string& event, const std::string& handler);
    // Double click on an event: binds (creating the method when needed) "<Name><Event without On>"
    // and shows the method.
    std::string CreateEventHandler(TDesignObject* object, const std::string& event);
    std::string DefaultHandlerName(const TDesignObject* object, const std::string& event) const;
    // The class's own methods a handler of the event may be bound to.
    std::vector<std::string> CompatibleMethods(const std::string& event) const;

    // Clipboard: the selected objects as "object ... end" text, and back.
    std::string CopySelection() const;
    void CutSelection();
    void Paste(const std::string& text, TDesignObject* container);

    // ---- Undo ----
    bool CanUndo() const { return !undo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    void Undo();
    void ClearUndo();

    // What the class editor asks through its seam: the names of controls.
    TDesignObject* FindObject(const std::string& name) const { return design_->Find(name); }
    // A class property was renamed or deleted outside the designer: the design follows without
    // touching the class again.
    void RenameFromClass(const std::string& oldName, const std::string& newName);
    void DeleteFromClass(const std::string& name);
    // The class renamed a handler method: bindings follow.
    void RenameHandler(const std::string& oldName, const std::string& newName);
    // Every handler name the design binds, in text order.
    std::vector<std::string> BoundHandlers() const;
    // Removes every binding to the handler.
    void Unbind(const std::string& handler);

    // The name check shared with the class editor's property page.
    static bool IsValidControlName(const std::string& name);

    // ---- The layout dialogs: each is one action on the selected controls ----
    enum class THorzAlign { None, LeftSides, Centers, RightSides, SpaceEqually, CenterInWindow };
    enum class TVertAlign { None, Tops, Centers, Bottoms, SpaceEqually, CenterInWindow };
    enum class TSizeMode { NoChange, ShrinkToSmallest, GrowToLargest, Value };
    // Lines the controls up with the first selected one (or spaces them, or centres them in their
    // parent).
    void AlignSelection(THorzAlign horz, TVertAlign vert);
    void SizeSelection(TSizeMode widthMode, int width, TSizeMode heightMode, int height);
    // Positions, sizes and the controls inside them, in percent.
    void ScaleSelection(int percent);
    // The non-visual components in the order they are created, and a new order.
    std::vector<TDesignObject*> CreationOrder() const;
    void SetCreationOrder(const std::vector<TDesignObject*>& order);
    // The windowed children of a container by TabOrder, and a new order (TabOrder 0, 1, ...).
    std::vector<TDesignObject*> TabOrderList(const TDesignObject* container) const;
    void SetTabOrder(TDesignObject* container, const std::vector<TDesignObject*>& order);

    // ---- Component editors: page books and menus ----
    // The verbs a component's editor offers (a page book's pages, a menu's designer).
    std::vector<std::string> Verbs(const TDesignObject* object) const;
    void ExecuteVerb(TDesignObject* object, const std::string& verb);
    static bool IsPageBook(const TComponentMetadata& metadata, const std::string& className);
    static bool IsMenu(const TComponentMetadata& metadata, const std::string& className);
    std::vector<TDesignObject*> Pages(const TDesignObject* book) const;
    TDesignObject* ActivePage(const TDesignObject* book) const;
    void SetActivePage(TDesignObject* book, TDesignObject* page);
    TDesignObject* NewPage(TDesignObject* book);
    void DeletePage(TDesignObject* book);
    // Menu designer: an item with the caption inserted among the children of a menu or an item.
    TDesignObject* InsertMenuItem(TDesignObject* parent, std::size_t index, const std::string& caption);
    void DeleteMenuItem(TDesignObject* item);
    void MoveMenuItem(TDesignObject* item, int delta);

    // ---- Chart series: the series list editor's actions ----
    // A series of the class, a child of the chart, named after its class and the first free number.
    TDesignObject* AddSeries(TDesignObject* chart, const std::string& className);
    void DeleteSeries(TDesignObject* series);
    // One place towards the front (delta < 0) or the end of the chart's series; nothing at either end.
    void MoveSeries(TDesignObject* series, int delta);

    // ---- Collection editors ----
    std::vector<TDesignCollectionItem> CollectionItems(const TDesignObject* object,
                                                       const std::string& path) const;
    // A new item at the end, filled by the initialiser registered for the item class.
    void AddCollectionItem(TDesignObject* object, const std::string& path);
    void DeleteCollectionItem(TDesignObject* object, const std::string& path, std::size_t index);
    void MoveCollectionItem(TDesignObject* object, const std::string& path, std::size_t from, std::size_t to);
    void SetCollectionItemValue(TDesignObject* object, const std::string& path, std::size_t index,
                                const std::string& name, const TDesignValue& value);

private:
    struct TUndoStep {
        std::string Design;
        std::vector<std::string> Selection;
        std::vector<TMemberChange> Changes;
    };
    class TAction;

    TCacheClass& RequireClass();
    bool Begin();
    void Commit(TUndoStep step);
    void Rollback(const TUndoStep& step);
    void RevertChanges(const std::vector<TMemberChange>& changes);
    void RestoreSelection(const std::vector<std::string>& names);
    // The class side of a control's name, recorded in the running step.
    void ControlCreated(const TDesignObject& object);
    void ControlDeleted(const std::string& name);
    void ControlRenamed(const std::string& oldName, const std::string& newName);
    std::string NewControlName(const std::string& className) const;
    void CheckNewName(const TDesignObject* object, const std::string& name);
    void Notify();
    int NextTabOrder(const TDesignObject* container) const;
    void SetValueIn(TDesignObject& object, const std::string& path, const TDesignValue& value);
    // After a change of the root's value: its other stored size follows.
    void FollowFormSize(const std::string& changed);
    // After a change of a label's value that sizes it: its stored size follows its caption.
    void FollowCaptionSize(TDesignObject& object, const std::string& changed);
    bool SizesToCaption(const TDesignObject* object) const;
    void DoBind(const std::string& event, const std::string& handler,
                const std::vector<TDesignObject*>& objects);
    TDesignRect Snap(TDesignRect r) const;
    // Runs one change as an action: refused when the class may not change; rolled back when it raises.
    bool RunAction(const std::function<void()>& change);
    // Values that named a deleted component name none, as the class library clears them.
    void ClearReferences(const std::vector<std::string>& names);
    void SetCollection(TDesignObject* object, const std::string& path,
                       std::vector<TDesignCollectionItem> items);
    void SetRect(TDesignObject& object, const TDesignRect& now);

    // What painting and hit-testing ask of a class for every object, answered once per class: the
    // metadata does not change while a designer lives.
    struct TClassKind {
        bool Control = false;
        bool Windowed = false;
        bool Container = false;
        bool Series = false;
        bool PageBook = false;
        bool Notebook = false;
        bool Page = false; // a page of a page control or of a notebook
        bool Label = false;
        bool AutoSizeDefault = false;
    };
    const TClassKind& Kind(const std::string& className) const;

    const TComponentMetadata& metadata_;
    mutable std::unordered_map<std::string, TClassKind> kinds_;
    const TCaptionMeasure* captionMeasure_ = nullptr;
    TCodeDesignerSite& site_;
    std::unique_ptr<TDesign> design_;
    std::vector<TDesignObject*> selection_;
    std::deque<TUndoStep> undo_;
    std::vector<TMemberChange>* changes_ = nullptr; // of the running action
    bool modified_ = false;
};

} // namespace fenrik
