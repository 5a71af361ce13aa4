#pragma once
// The form designer as one feature of the main window: the design surface in its scroll box on the
// Design page, the component palette in the palette toolbar, the object inspector on its page, the
// Design window toggle and the designer's clipboard. The rules live in the hosting
// (DesignerHosting.h); this shows them and hands the user's actions to them.

#include "designer/DesignerHosting.h"
#include "frame/FrameSeams.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QScrollArea;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace fenrik {

class TClassEditorHost;
class TClassExplorer;
class TDesignSurface;
class TObjectInspector;
class TReportDesignerDialog;
struct TPalletePage;

class TDesignerFeature : public QObject, public TFrameFeature, private TDesignerView {
    Q_OBJECT
public:
    // Places the Object Inspector page, the Design page and the palette. F12 steps the editor
    // pages, the window's page control, to the Design page and away.
    TDesignerFeature(TClassEditorHost& host, TClassExplorer& explorer, QTabWidget* editorPages,
                     QObject* parent = nullptr);
    ~TDesignerFeature() override;

    TDesignerHosting& Hosting() { return *hosting_; }

    // TFrameFeature: the palette of the start class's kind is built when the window is shown.
    void FrameShown() override;

    // The palette.
    void BuildPaletteCategoryMenu();
    void ShowPalettePage(int page);
    void PaletteButtonClick(QToolButton* button);
    void tbArrowClick();
    const std::vector<QToolButton*>& PaletteButtons() const { return FPaletteButtons; }
    // F12: to the Design page and away from it.
    void miDesignWindowClick();
    // The selected components as text on the clipboard, and back.
    void DesignerClipboard(TClipboardOp op);
    // The layout dialogs on the selection (no menu entry reaches them in this edition).
    void miAlignClick();
    void miSizeClick();
    void miScaleClick();
    void miCreationOrderClick();
    void miEditTabOrderClick();
    // The component editor's verbs of an object (page books, menus), and running one.
    QMenu* ComponentMenu(TDesignObject* object, QWidget* parent);
    void ExecuteVerb(TDesignObject* object, const std::string& verb);

    QWidget* DesignPage() const { return designPage_; }
    QWidget* InspectorPage() const { return inspectorPage_; }

    QScrollArea* DesignBox = nullptr;
    TDesignSurface* DesignSurface = nullptr;
    TObjectInspector* FInspector = nullptr;
    // The property help under the inspector, shown while its button is down.
    QWidget* pnlDescription = nullptr;
    QTextEdit* FDescriptionEdit = nullptr;
    TReportDesignerDialog* FReportDesigner = nullptr;
    // The palette: the category button with its menu, the arrow and the page's buttons.
    QToolButton* tbCategories = nullptr;
    QMenu* pmCategories = nullptr;
    QToolButton* tbArrow = nullptr;
    QWidget* pnlControls = nullptr;

private:
    void CreateDesignPage();
    void CreateInspectorPage();
    void CreatePalette();
    void DesignChanged() override;
    void SelectionChanged() override;
    void PaletteReset() override;
    void EditorPageChanged();
    void DefaultEvent(TDesignObject* object);
    void ShowPropertyHelp(const std::string& path);

    TClassEditorHost& host_;
    TClassExplorer& explorer_;
    QTabWidget* editorPages_;
    QWidget* designPage_ = nullptr;
    QWidget* inspectorPage_ = nullptr;
    std::unique_ptr<TDesignerHosting> hosting_;
    std::vector<TPalletePage> FPalettePages;
    std::vector<QToolButton*> FPaletteButtons;
    QWidget* previousPage_ = nullptr;
    int busListener_ = 0;
};

} // namespace fenrik
