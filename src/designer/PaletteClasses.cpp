/*
 * Holds the fixed table of palette classes and the ordered lists of class names that fill the
 * stream registry. The palette builders turn table rows into pages of class names and glyphs,
 * while the registry keeps a set of names beside their order of registration. StreamRegistry
 * builds the one shared registry from three of the lists on its first call;
 * RegisterMainWindowClasses is a separate step that changes whichever registry it is given.
 * CheckRegistrationMetadata takes a list of class names and reports where the component metadata
 * cannot back them.
 */
#include "designer/PaletteClasses.h"

#include "designer/Strings.h"
#include "platform/Text.h"

#include <algorithm>

namespace fenrik {

namespace {

// Class, the class it extends, palette page and position, glyph, web palette.
const std::vector<TPaletteClassInfo> kPaletteClasses = {
    {"CMenuItem", "TMenuItem", "", 0, -1, false},
    {"CTabSheet", "TTabSheet", "", 0, -1, false},
    {"CDBGrid", "TDBGrid", "Data Controls", 1, 71, false},
    {"CDBNumberEdit", "TDBNumberEdit", "Data Controls", 13, 70, false},
    {"CDBDateEdit", "TDBDateEdit", "Data Controls", 12, 69, false},
    {"CNumberEdit", "TRxCalcEdit", "Additional", 11, 68, false},
    {"CDBRadioGroup", "TDBRadioGroup", "Data Controls", 11, 67, false},
    {"CDBLookupComboBox", "TDBLookupComboBox", "Data Controls", 10, 66, false},
    {"CDBLookupListBox", "TDBLookupListBox", "Data Controls", 9, 65, false},
    {"CDBMemo", "TDBMemo", "Data Controls", 8, 64, false},
    {"CDBListBox", "TDBListBox", "Data Controls", 7, 63, false},
    {"CDBComboBox", "TDBComboBox", "Data Controls", 6, 62, false},
    {"CDBCheckBox", "TDBCheckBox", "Data Controls", 5, 61, false},
    {"CDBImage", "TDBImage", "Data Controls", 4, 60, false},
    {"CDBLabel", "TDBLabel", "Data Controls", 3, 59, false},
    {"CDBEdit", "TDBEdit", "Data Controls", 2, 58, false},
    {"CCompositeReport", "TfrReport", "Report", 2, 57, false},
    {"CClientDataSet", "TClientDataSet", "Report", 6, 56, false},
    {"CBevel", "TBevel", "Additional", 14, 52, false},
    {"CChart", "MChart", "Additional", 13, 51, false},
    {"CScrollBox", "TScrollBox", "Additional", 12, 50, false},
    {"CFontDialog", "TFontDialog", "Dialogs", 3, 47, false},
    {"CColorDialog", "TColorDialog", "Dialogs", 4, 49, false},
    {"CPrintDialog", "TPrintDialog", "Dialogs", 5, 48, false},
    {"CPrinterSetupDialog", "TPrinterSetupDialog", "Dialogs", 6, 46, false},
    {"COleContainer", "TOleContainer", "Additional", 7, 44, false},
    {"CMainMenu", "TMainMenu", "Standard", 1, 0, false},
    {"CPopupMenu", "TPopupMenu", "Standard", 2, 1, false},
    {"CLabel", "TLabel", "Standard", 3, 2, true},
    {"CEdit", "TEdit", "Standard", 4, 3, true},
    {"CMemo", "TMemo", "Standard", 5, 4, true},
    {"CButton", "TButton", "Standard", 6, 5, true},
    {"CCheckBox", "TCheckBox", "Standard", 7, 6, true},
    {"CRadioButton", "TRadioButton", "Standard", 8, 7, true},
    {"CListBox", "TListBox", "Standard", 9, 8, true},
    {"CComboBox", "TComboBox", "Standard", 10, 9, true},
    {"CGroupBox", "TGroupBox", "Standard", 12, 18, false},
    {"CRadioGroup", "TRadioGroup", "Standard", 13, 10, false},
    {"CPanel", "TPanel", "Standard", 14, 11, false},
    {"CStringGrid", "TStringGrid", "Standard", 15, 19, false},
    {"CButtonGrid", "TButtonGrid", "Standard", 16, 16, false},
    {"CLocator", "TLocator", "Standard", 18, 17, false},
    {"CTimer", "TTimer", "Additional", 3, 15, false},
    {"CTreeView", "TTreeView", "Win32", 1, 20, false},
    {"CSplitter", "TSplitter", "Additional", 8, 22, false},
    {"CListView", "TListView", "Win32", 2, 21, false},
    {"CImageList", "TImageList", "Additional", 2, 13, false},
    {"CNotebook", "TNotebook", "Win32", 5, 23, false},
    {"CTabControl", "TTabControl", "Win32", 3, 25, false},
    {"CPageControl", "TPageControl", "Win32", 4, 24, false},
    {"CTabSet", "TTabSet", "Win32", 6, 26, false},
    {"CStatusBar", "TdfsStatusBar", "Win32", 7, 29, false},
    {"CDataSet", "TRDataSet", "Report", 4, 28, false},
    {"CFReport", "TfrReport", "Report", 1, 27, false},
    {"CFDesigner", "TfrDesigner", "Report", 3, 72, false},
    {"CSpeedButton", "TToolbarButton97", "Win32", 8, 30, false},
    {"CDock", "TDock97", "Win32", 9, 31, false},
    {"CToolbar", "TToolbar97", "Win32", 10, 32, false},
    {"CToolbarSep", "TToolbarSep97", "Win32", 11, 33, false},
    {"CCheckListBox", "TCheckListBox", "Additional", 9, 34, false},
    {"CDateEdit", "TDateEdit", "Additional", 10, 35, false},
    {"CDataSource", "TFDataSource", "Report", 5, 36, false},
    {"CScrollBar", "TScrollBar", "Standard", 11, 41, false},
    {"CRichEdit", "TRichEdit", "Additional", 6, 40, false},
    {"CTrackBar", "TTrackBar", "Win32", 13, 37, false},
    {"CProgressBar", "TProgressBar", "Win32", 12, 39, false},
    {"CShape", "TShape", "Additional", 4, 43, false},
    {"CPaintBox", "TPaintBox", "Additional", 5, 38, false},
    {"CImage", "TImage", "Additional", 1, 42, false},
    {"CRxDrawGrid", "TRxDrawGrid", "Standard", 17, 45, false},
    {"COpenDialog", "TOpenDialog", "Dialogs", 1, 53, false},
    {"CComPort", "TsComPort", "Additional", 15, 55, false},
    {"CSaveDialog", "TSaveDialog", "Dialogs", 2, 54, false},
};

// BuildFormPalette makes one page for each caption, in this order. A table row is placed by
// comparing its page text with these captions, so a row that matches none lands on no page, and a
// new page needs an entry here as well as its rows.
const char* const kFormPages[] = {text::kPageStandard, text::kPageAdditional,   text::kPageWin32,
                                  text::kPageReport,   text::kPageDataControls, text::kPageDialogs};

} // namespace

// Rows come in table order, which follows neither page nor position. The table is filled during
// static initialisation, so an initialiser in another source file cannot count on finding it
// ready.
const std::vector<TPaletteClassInfo>& PaletteClasses() {
    return kPaletteClasses;
}

// Scans from the top for the first row whose class name matches in Lower form. The extended class
// is not compared: CButton is found, while TButton gives null. The pointer goes into the table
// itself, so the caller must not free it.
const TPaletteClassInfo* FindPaletteClass(const std::string& className) {
    for (const auto& c : kPaletteClasses)
        if (Lower(c.ClassName) == Lower(className))
            return &c;
    return nullptr;
}

// For each caption, gathers the matching rows, sorts them by position and passes on just the class
// name and glyph. A caption that no row matches still gives a page, with no items.
std::vector<TPalletePage> BuildFormPalette() {
    std::vector<TPalletePage> pages;
    for (const char* caption : kFormPages) {
        // Pointers to the table's own rows, so sorting moves no row. The loop below must bind c by
        // reference: a copy would be gone after each round and leave the pointer dangling.
        std::vector<const TPaletteClassInfo*> on;
        for (const auto& c : kPaletteClasses)
            if (std::string(c.Page) == caption)
                on.push_back(&c);
        // The table is not sorted by position: the Dialogs rows stand as 3, 4, 5, 6, 1, 2, and
        // sorting brings COpenDialog and CSaveDialog to the front. std::sort may swap rows that
        // compare equal, so positions must be unique within a page. Gaps do no harm, as the
        // numbers are only compared.
        std::sort(on.begin(), on.end(), [](auto a, auto b) { return a->Position < b->Position; });
        TPalletePage page{caption, {}};
        for (const auto* c : on)
            page.Items.push_back({c->ClassName, c->Glyph});
        pages.push_back(std::move(page));
    }
    return pages;
}

// The names are listed by hand, not chosen by the table's web flag. They are exactly the eight
// rows with that flag set, so the two must be changed together to stay in agreement. Their order
// is that of positions 3 to 10 on the Standard page.
std::vector<TPalletePage> BuildWebPalette() {
    TPalletePage page{text::kPageHtml, {}};
    // The result of FindPaletteClass is used without a null test, so each name here must have a
    // row in the table. CLabel, for one, gets glyph 2.
    for (const char* name :
         {"CLabel", "CEdit", "CMemo", "CButton", "CCheckBox", "CRadioButton", "CListBox", "CComboBox"})
        page.Items.push_back({name, FindPaletteClass(name)->Glyph});
    return {page};
}

// The vector is not empty: it holds the Standard page with no items on it.
std::vector<TPalletePage> BuildEmptyPalette() {
    return {TPalletePage{text::kPageStandard, {}}};
}

// The first list StreamRegistry registers. Like the lists below, it is built on the first call and
// then kept, so the reference stays valid and the order of the names is fixed.
const std::vector<std::string>& PaletteUnitRegistrations() {
    static const std::vector<std::string> names = {
        "CMenuItem", "TCanvas", "TTreeNode", "TListItem", "TListColumn", "TCustomToolWindow97", "TDock97"};
    return names;
}

// Registered second by StreamRegistry, so these names stand eighth to tenth in a fresh registry.
const std::vector<std::string>& GeneratorUnitRegistrations() {
    static const std::vector<std::string> names = {"TJPEGImage", "TGIFImage", "TMetafile"};
    return names;
}

// Registered last by StreamRegistry. Many of these names, such as TChartLegend, occur again in
// MainWindowRegistrations, where the second registration changes nothing.
const std::vector<std::string>& ChartUnitRegistrations() {
    static const std::vector<std::string> names = {
        "TChartLegend",  "TChartPen",       "TChartHiddenPen", "TChartAxisPen",  "TDottedGrayPen",
        "TDarkGrayPen",  "TChartTitle",     "TChartAxisTitle", "TChartGradient", "TChartWall",
        "TChartAxis",    "TSeriesMarks",    "TChartValueList", "TChartSeries",   "TSeriesPointer",
        "TCustomSeries", "TLineSeries",     "TAreaSeries",     "TPointSeries",   "TCustomBarSeries",
        "TBarSeries",    "THorizBarSeries", "TPieSeries",      "TChartShape",    "TFastLineSeries",
        "TArrowSeries",  "TGanttSeries",    "TBubbleSeries",   "TView3DOptions", "TChart"};
    return names;
}

// Taken out by RegisterMainWindowClasses before it adds the list below. Neither name occurs there,
// so both are unregistered when it is done, whether or not the registry held them. CDBEdit is a
// different name and does get added.
const std::vector<std::string>& MainWindowUnregistrations() {
    static const std::vector<std::string> names = {"TDBEdit", "TCustomDBGrid"};
    return names;
}

// Every class of the palette table is listed here, and a class added there needs an entry here too
// if the main window's registration is to cover it. CRadioGroup stands here twice; registering
// ignores the repeat, but code that walks the list directly meets it two times.
const std::vector<std::string>& MainWindowRegistrations() {
    static const std::vector<std::string> names = {"CEdit",
                                                   "CLabel",
                                                   "CMemo",
                                                   "CButton",
                                                   "CCheckBox",
                                                   "CRadioButton",
                                                   "CQuery",
                                                   "CDataSet",
                                                   "CFReport",
                                                   "TFFieldDef",
                                                   "TFFieldDefs",
                                                   "CCheckListBox",
                                                   "CDateEdit",
                                                   "CComboBox",
                                                   "CRadioGroup",
                                                   "CPanel",
                                                   "TCheckListBox",
                                                   "CTimer",
                                                   "CListView",
                                                   "CSpeedButton",
                                                   "CDock",
                                                   "CToolbar",
                                                   "CToolbarSep",
                                                   "TSpeedButton",
                                                   "CPopupMenu",
                                                   "CMainMenu",
                                                   "CMenuItem",
                                                   "TForm",
                                                   "TSizeConstraints",
                                                   "TPen",
                                                   "TBrush",
                                                   "TFont",
                                                   "CStringGrid",
                                                   "TBevel",
                                                   "CRadioGroup",
                                                   "TStrings",
                                                   "TIcon",
                                                   "TBitmap",
                                                   "TPicture",
                                                   "TIconOptions",
                                                   "CListBox",
                                                   "TVRegistry",
                                                   "TRegEntries",
                                                   "TRegEntry",
                                                   "TColumn",
                                                   "CButtonGrid",
                                                   "CLocator",
                                                   "TGridColumns",
                                                   "TListColumns",
                                                   "TListColumn",
                                                   "CGroupBox",
                                                   "TGridColumn",
                                                   "CTreeView",
                                                   "TTreeNodes",
                                                   "TTreeNode",
                                                   "CSplitter",
                                                   "CImageList",
                                                   "TImageList",
                                                   "CNotebook",
                                                   "CTabControl",
                                                   "CPageControl",
                                                   "CTabSet",
                                                   "CTabSheet",
                                                   "TPage",
                                                   "CStatusBar",
                                                   "TdfsGaugeAttrs",
                                                   "TdfsStatusPanel",
                                                   "TdfsStatusPanels",
                                                   "CDataSource",
                                                   "CTrackBar",
                                                   "CScrollBar",
                                                   "CPaintBox",
                                                   "CRichEdit",
                                                   "TParaAttributes",
                                                   "TTextAttributes",
                                                   "CImage",
                                                   "CShape",
                                                   "COleContainer",
                                                   "CProgressBar",
                                                   "CRxDrawGrid",
                                                   "CFontDialog",
                                                   "CColorDialog",
                                                   "CPrintDialog",
                                                   "CPrinterSetupDialog",
                                                   "CScrollBox",
                                                   "TControlScrollBar",
                                                   "CChart",
                                                   "CBevel",
                                                   "TChartSeries",
                                                   "TChartLegend",
                                                   "TChartPen",
                                                   "TChartTitle",
                                                   "TChartAxisTitle",
                                                   "TChartWall",
                                                   "TChartAxis",
                                                   "TSeriesMarks",
                                                   "TChartValueList",
                                                   "TSeriesPointer",
                                                   "TCustomSeries",
                                                   "TLineSeries",
                                                   "TAreaSeries",
                                                   "TPointSeries",
                                                   "TCustomBarSeries",
                                                   "TBarSeries",
                                                   "THorizBarSeries",
                                                   "TPieSeries",
                                                   "TChartShape",
                                                   "TFastLineSeries",
                                                   "TArrowSeries",
                                                   "TGanttSeries",
                                                   "TBubbleSeries",
                                                   "TView3DOptions",
                                                   "TPieOtherSlice",
                                                   "TChartBrush",
                                                   "TChartArrowPen",
                                                   "COpenDialog",
                                                   "CSaveDialog",
                                                   "CComPort",
                                                   "TComParity",
                                                   "TComBuffer",
                                                   "TComTimeouts",
                                                   "TComFlowControl",
                                                   "CClientDataSet",
                                                   "CCompositeReport",
                                                   "CDBLabel",
                                                   "CDBMemo",
                                                   "CDBListBox",
                                                   "CDBComboBox",
                                                   "CDBCheckBox",
                                                   "CDBImage",
                                                   "CDBLookupListBox",
                                                   "CDBLookupComboBox",
                                                   "CDBRadioGroup",
                                                   "CNumberEdit",
                                                   "CDBNumberEdit",
                                                   "CDBDateEdit",
                                                   "CDBEdit",
                                                   "CDBGrid",
                                                   "CFDesigner"};
    return names;
}

// FNames holds Lower forms and decides whether a name is new; FOrder holds the spelling given. A
// known name changes neither, so it keeps its first spelling and place: CMenuItem, first in
// StreamRegistry's lists, stays first when RegisterMainWindowClasses names it again.
void TStreamRegistry::Register(const std::string& className) {
    if (FNames.insert(Lower(className)).second)
        FOrder.push_back(className);
}

// Removes the name from both containers so that they keep describing the same classes. FOrder is
// compared in Lower form because it may hold another spelling than the one passed. An unregistered
// name leaves both alone, and a removed one that is registered again goes to the end.
void TStreamRegistry::Unregister(const std::string& className) {
    if (FNames.erase(Lower(className)))
        FOrder.erase(std::remove_if(FOrder.begin(), FOrder.end(),
                                    [&](const std::string& n) { return Lower(n) == Lower(className); }),
                     FOrder.end());
}

// The keys of FNames are in Lower form, so the argument has to go through Lower as well.
bool TStreamRegistry::IsRegistered(const std::string& className) const {
    return FNames.count(Lower(className)) != 0;
}

// Makes no object: the result points to the class's metadata entry. Null means either that the
// name is not registered, in which case the metadata is not asked, or that it is registered but
// FindClass has no entry for it.
const TComponentClassInfo* TStreamRegistry::CreateDefaultInstance(const std::string& className) const {
    return IsRegistered(className) ? TComponentMetadata::Instance().FindClass(className) : nullptr;
}

// Returns a copy in order of registration, so a caller can register or unregister names while
// walking it.
std::vector<std::string> TStreamRegistry::Names() const {
    return FOrder;
}

// Each call returns the same object, with the changes made to it since it was built. It starts
// with the unit lists only: CButton, for example, is missing until something adds it, as
// RegisterMainWindowClasses does.
TStreamRegistry& StreamRegistry() {
    static TStreamRegistry registry = [] {
        TStreamRegistry r;
        // The order of the lists sets the order of Names(): 7 palette names, 3 generator names and
        // 30 chart names, none repeated, so 40 at the start. The loop runs over pointers because
        // an initializer list cannot hold references.
        for (const auto* list :
             {&PaletteUnitRegistrations(), &GeneratorUnitRegistrations(), &ChartUnitRegistrations()})
            for (const auto& name : *list)
                r.Register(name);
        return r;
    }();
    return registry;
}

// Removal runs first, so a name put in both lists would end up registered. Repeating the call
// changes nothing unless names were added or removed in between.
void RegisterMainWindowClasses(TStreamRegistry& registry) {
    for (const auto& name : MainWindowUnregistrations())
        registry.Unregister(name);
    for (const auto& name : MainWindowRegistrations())
        registry.Register(name);
}

// Gives one line of text for each problem, and an empty vector when there is none. A name must
// have metadata, a chain of ancestors ending at TObject, and properties whose types are known.
// Checking goes on after a problem, and a name listed twice is checked twice, so a problem with
// CRadioGroup appears two times when MainWindowRegistrations is passed.
std::vector<std::string> CheckRegistrationMetadata(const TComponentMetadata& metadata,
                                                   const std::vector<std::string>& classNames) {
    std::vector<std::string> problems;
    auto typeKnown = [&](const std::string& key) { return metadata.FindType(key) != nullptr; };
    for (const auto& name : classNames) {
        const TComponentClassInfo* c = metadata.FindClass(name);
        // The steps below read through c, so a name without metadata gets this single line and is
        // passed over.
        if (!c) {
            problems.push_back(name + ": no metadata");
            continue;
        }
        // The ancestors up to TObject, each described.
        const TComponentClassInfo* a = c;
        // Ends the walk after 64 steps, so that parents forming a ring cannot keep it going for
        // ever. A ring without TObject in it then stops at some other class and is reported by the
        // check after the loop.
        int guard = 0;
        while (a && !a->Parent.empty() && guard++ < 64) {
            const TComponentClassInfo* p = metadata.FindClass(a->Parent);
            if (!p)
                problems.push_back(name + ": ancestor " + a->Parent + " has no metadata");
            // For a missing ancestor this sets a to null, which ends the loop and also skips the
            // TObject check, so a broken chain is reported once. If CEdit named TEdit as its
            // parent and TEdit had no metadata, the line would be "CEdit: ancestor TEdit has no
            // metadata".
            a = p;
        }
        if (a && a->Name != "TObject")
            problems.push_back(name + ": does not reach TObject");
        // Properties are checked even when the ancestor chain was broken, so one class can give
        // lines of both kinds.
        for (const TPropInfo& p : metadata.Properties(name)) {
            const TTypeInfo* t = metadata.FindType(p.TypeKey);
            // Both tests below read t, so an unknown type ends the work on this property.
            if (!t) {
                problems.push_back(name + "." + p.Name + ": unknown type " + p.TypeKey);
                continue;
            }
            if (t->Kind == TTypeKind::tkSet && !typeKnown(t->BaseType))
                problems.push_back(name + "." + p.Name + ": unknown set element " + t->BaseType);
            // For a method type, the types of its parameters must be known too. A parameter with
            // an empty TypeName is passed over, and each unknown one gets its own line, so two of
            // them in one event give two lines.
            if (t->Kind == TTypeKind::tkMethod)
                for (const TParamInfo& param : t->Params)
                    if (!param.TypeName.empty() && !typeKnown(param.TypeName))
                        problems.push_back(name + "." + p.Name + ": unknown parameter type " +
                                           param.TypeName);
        }
    }
    return problems;
}

} // namespace fenrik
