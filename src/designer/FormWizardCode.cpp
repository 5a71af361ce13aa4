/*
 * Turns the wizard's chosen fields into widths, button rectangles, control names and the server
 * lines of the two methods. The layout builder first takes the client width, then names each
 * control through TWizardNames and passes the final name to AddField, which appends to Load and
 * Save in call order. End comes last and closes both lists. The functions work on plain values and
 * know nothing of the design, so positions and code can be worked out without a form.
 */
#include "designer/FormWizardCode.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/Piece.h"

namespace fenrik {

namespace {

// The layout source holds its own copies of the button width, height and step. Change both
// together, or the list buttons and the client size no longer agree with the form buttons.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 79;
constexpr int kStackStep = 29;
// The generated lines spell this name out, so it has to equal kWizardObjectRef in the wizard's
// strings.
constexpr char kObjectRef[] = "ObjectRef";

// A field's path: property names joined by ".".
void CheckPath(const std::string& path) {
    // Each piece between dots must be a member name by itself. On failure the whole path goes to
    // CheckServerName, so the error is about the path and not the piece.
    const TCachePiece parts(path, '.');
    bool ok = parts.Count() > 0;
    for (int i = 0; ok && i < parts.Count(); ++i)
        ok = IsMemberName(parts.GetPiece(i));
    if (!ok)
        CheckServerName(TServerName::Member, path);
}

// For collection "Items" and sub-field "Name" this gives ObjectRef.Items.GetAt(NextItem).Name. It
// only works inside a generated loop that sets NextItem.
std::string Element(const TPropData& collection, const TPropData& sub) {
    return Format("%s.%s.GetAt(NextItem).%s", {std::string(kObjectRef), collection.Path, sub.Path});
}

} // namespace

int DisplayWidthOf(const std::string& text) {
    return ServerTextToIntDef(Trim(text), kDefaultDisplayWidth);
}

int WizardClientWidth(int widestField) {
    // A widest field of 279 gives 300, and one of 280 gives 290.
    return widestField < 280 ? 300 : widestField + 10;
}

std::vector<std::string> ButtonCaptions(const std::string& commaText) {
    const TCachePiece pieces(commaText, ',');
    std::vector<std::string> captions;
    // Pieces are taken as they are, so a blank after a comma stays in the caption.
    for (int i = 0; i < pieces.Count(); ++i)
        captions.push_back(pieces.GetPiece(i));
    return captions;
}

std::vector<TWizardRect> FormButtonPlaces(int count, int clientWidth, int top, bool onTheRight) {
    std::vector<TWizardRect> places;
    for (int i = 0; i < count; ++i) {
        if (onTheRight)
            places.push_back({clientWidth, top + i * kStackStep, kButtonWidth, kButtonHeight});
        else
            places.push_back({clientWidth - 5 - kButtonWidth - (count - 1 - i) * kButtonStep, top,
                              kButtonWidth, kButtonHeight});
    }
    return places;
}

std::string TWizardNames::Name(const std::string& prefix, const std::string& property,
                               const std::string& fallback) {
    const std::string name = prefix + property;
    if (accepted_(name))
        return name;
    // Numbers are counted per fallback format, so refused names give Edit1 and Edit2 while the
    // first refused label still gets Label1.
    return Format(fallback, {++counters_[fallback]});
}

void TWizardCode::AddField(TWizardControlKind kind, const TPropData& field, const std::string& control,
                           const std::string& gridDelimiter) {
    // Every name is checked before any line is written.
    CheckPath(field.Path);
    // A name that raises here leaves Load and Save as they were, without half a field in them.
    CheckServerName(TServerName::Member, control);
    for (const TPropData& sub : field.SubFields)
        CheckPath(sub.Path);
    if (field.Reference) {
        CheckServerName(TServerName::Class, field.ReferenceClass);
        // The edit alone prints a field of the referenced object; a combo box needs just the
        // class.
        if (kind == TWizardControlKind::Edit)
            CheckServerName(TServerName::Member, field.ReferenceField);
    }
    const std::string o = kObjectRef, p = field.Path, c = control;
    auto openReference = [&] {
        Load.push_back(" n tmpOref");
        Load.push_back(Format(" s tmpOref=##class(%s).%%OpenId(%s.%s)", {field.ReferenceClass, o, p}));
    };
    switch (kind) {
    case TWizardControlKind::Edit:
        if (field.Reference) {
            openReference();
            // The text comes from the referenced object, so a reference edit is display only and
            // adds no Save line.
            Load.push_back(Format(" s ..%s.Text=tmpOref.%s", {c, field.ReferenceField}));
        } else {
            Load.push_back(Format(" s ..%s.Text=%s.%s", {c, o, p}));
            Save.push_back(Format(" s %s.%s=..%s.Text", {o, p, c}));
        }
        break;
    case TWizardControlKind::ComboBox:
        Load.push_back(" ;TODO: Insert query parameters if necessary");
        // The query has to run before ItemIndex is set, because the index is looked up among the
        // items it fills.
        Load.push_back(Format(" d ..%s.ExecuteQuery()", {c}));
        if (field.Reference) {
            openReference();
            Load.push_back(Format(" s ..%s.ItemIndex=..%s.Items.IndexOfObject(%s.%s)", {c, c, o, p}));
            Save.push_back(Format(" s %s.%s=..%s.Items.GetObjects(..%s.ItemIndex)", {o, p, c, c}));
        } else {
            Load.push_back(Format(" s ..%s.ItemIndex=..%s.Items.IndexOf(%s.%s)", {c, c, o, p}));
            Save.push_back(Format(" s %s.%s=..%s.Text", {o, p, c}));
        }
        break;
    case TWizardControlKind::ListBox:
        Load.push_back(Format(" d ..%s.Items.Clear()", {c}));
        Load.push_back(" n NextItem s NextItem=\"\"");
        // Next("") yields the first key and an empty result ends the loop. The key is stored with
        // the item. Like the grid and the list view, a list box adds nothing to Save.
        Load.push_back(Format(" f  s NextItem=%s.%s.Next(NextItem) q:NextItem=\"\"  d "
                              "..%s.Items.AddObject(%s.%s.GetAt(NextItem),NextItem)",
                              {o, p, c, o, p}));
        break;
    case TWizardControlKind::ButtonGrid: {
        std::string row;
        for (const TPropData& sub : field.SubFields) {
            if (!row.empty())
                row += "_\"" + ReplaceAll(gridDelimiter, "\"", "\"\"") + "\"_";
            row += Element(field, sub);
        }
        Load.push_back(Format(" d ..%s.BeginUpdate()", {c}));
        Load.push_back(Format(" d ..%s.ClearGrid()", {c}));
        Load.push_back(" n NextItem s NextItem=\"\"");
        Load.push_back(
            Format(" f  s NextItem=%s.%s.Next(NextItem) q:NextItem=\"\"  d ..%s.AddObject(%s,NextItem)",
                   {o, p, c, row}));
        Load.push_back(Format(" d ..%s.EndUpdate()", {c}));
        break;
    }
    case TWizardControlKind::ListView: {
        std::string caption, rest;
        for (const TPropData& sub : field.SubFields) {
            // The first sub-field becomes the item's caption and the others go into $lb in order,
            // which must match the order of the columns.
            if (caption.empty())
                caption = Element(field, sub);
            else
                rest += (rest.empty() ? "" : ",") + Element(field, sub);
        }
        Load.push_back(Format(" d ..%s.Items.BeginUpdate()", {c}));
        Load.push_back(Format(" d ..%s.Items.Clear()", {c}));
        Load.push_back(" n NextItem s NextItem=\"\"");
        Load.push_back(Format(" f  s NextItem=%s.%s.Next(NextItem) q:NextItem=\"\"  d "
                              "..%s.Items.AddItem(%s,-1,NextItem,$lb(%s))",
                              {o, p, c, caption, rest}));
        Load.push_back(Format(" d ..%s.Items.EndUpdate()", {c}));
        break;
    }
    }
}

void TWizardCode::End() {
    // Call this once, after the last field: lines added later would stand behind the quit and not
    // run.
    Load.push_back(" q");
    Save.push_back(" q");
}

} // namespace fenrik
