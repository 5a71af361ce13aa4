// The form the wizard builds: a label and a control per field, list buttons under or over each
// list, the form's buttons at the bottom or on the right, and the code of each control.

#include "designer/DesignModel.h"
#include "designer/FormWizard.h"

#include <algorithm>

namespace fenrik {

namespace {

constexpr int kMargin = 5;
constexpr int kLabelHeight = 13;
constexpr int kEditHeight = 21;
constexpr int kListHeight = 200;
constexpr int kLabelGap = 8;      // label on the left: the control 8 to its right
// With a 13 high label and a 21 high edit, 4 leaves the same space above and below the label.
constexpr int kLabelDrop = 4;     // and the label 4 lower
constexpr int kLabelAbove = 1;    // label on top: the control 1 below it
constexpr int kFieldGap = 16;     // fields side by side
constexpr int kRowGap = 4;        // rows apart
constexpr int kListButtonGap = 4; // list buttons under the list
// Equals the button height 25 plus a gap of 4, so the list starts 4 below its buttons.
constexpr int kListShift = 29;    // list buttons above: the list moves down
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The width 75 plus a gap of 4.
constexpr int kButtonStep = 79;
constexpr int kGridExtra = 30;
// Passed to AddField for each control, but only the button grid's lines use it.
constexpr char kGridDelimiter[] = "~";

// Builds one form and is then spent, since Build moves the design and the code out. Placement
// works as a cursor: NextPlace sets left_ and top_, the label and control are added there, and
// Taken records the edges reached, from which the next block is placed.
class TFormBuilder {
public:
    // The name check captures this and asks design_ at each call, so a name counts as taken as
    // soon as its object is added. The builder must not be copied or moved while names_ is in use,
    // and the two references must outlive it.
    TFormBuilder(const TWizardSettings& settings, const TTextWidth& textWidth)
        : settings_(settings), textWidth_(textWidth), design_(TDesign::NewSurfaceDesign()),
          names_([this](const std::string& n) { return TDesign::IsValidName(n) && design_->IsNameFree(n); }) {
    }

    TWizardBuiltForm Build(const std::vector<TPropData>& fields, const std::string& caption) {
        // Needed before any field is placed, because NextPlace wraps rows at this width.
        clientWidth_ = WizardClientWidth(WidestField(fields));
        for (const TPropData& field : fields)
            field.Collection ? PlaceCollection(field) : PlaceField(field);
        // Comes after the fields because it needs their lowest and rightmost edges, and before the
        // root's values because it settles both client sizes.
        PlaceFormButtons();
        code_.End();

        TDesignObject* root = design_->Root();
        // The size is given by the client area instead, so the outer width and height must not
        // stand beside it.
        root->RemoveProperty("Width");
        root->RemoveProperty("Height");
        root->SetValue("BorderStyle", TDesignValue::FromIdent("bsDialog"));
        root->SetValue("Caption", TDesignValue::FromString(caption));
        root->SetValue("ClientHeight", TDesignValue::FromInteger(clientHeight_));
        root->SetValue("ClientWidth", TDesignValue::FromInteger(clientWidth_));
        root->SetValue("Position", TDesignValue::FromIdent("poScreenCenter"));
        return {std::move(design_), std::move(code_)};
    }

private:
    bool LabelsOnTop() const { return settings_.LabelPlacement == 1; }

    // With a text of 60 and a display width of 121, a label on top gives 121 and a label on the
    // left gives 60 + 121 + 8 = 189. A collection with sub-fields counts just its columns; the
    // room its left label takes is made up in PlaceFormButtons.
    int Width(const TPropData& field) const {
        if (field.Collection && !field.SubFields.empty())
            return SubFieldsWidth(field);
        const int text = textWidth_(field.DisplayName);
        return LabelsOnTop() ? std::max(field.DisplayWidth, text) : text + field.DisplayWidth + kLabelGap;
    }
    // Two columns of 100 give 230.
    static int SubFieldsWidth(const TPropData& field) {
        int sum = kGridExtra;
        for (const TPropData& sub : field.SubFields)
            sum += sub.DisplayWidth;
        return sum;
    }
    int WidestField(const std::vector<TPropData>& fields) const {
        // Without fields this stays 0, which leads to a client width of 300.
        int widest = 0;
        for (const TPropData& field : fields)
            widest = std::max(widest, Width(field));
        return widest;
    }

    TDesignObject* Add(const char* className, const std::string& prefix, const std::string& property,
                       const char* fallback, int left, int top, int width, int height) {
        // The name is settled before the object exists. A second object with the same prefix and
        // property finds it taken and gets the fallback, so code must ask the object for its name.
        const std::string name = names_.Name(prefix, property, fallback);
        TDesignObject* o = design_->AddObject(design_->Root(), className, name);
        o->SetValue("Left", TDesignValue::FromInteger(left));
        o->SetValue("Top", TDesignValue::FromInteger(top));
        o->SetValue("Width", TDesignValue::FromInteger(width));
        o->SetValue("Height", TDesignValue::FromInteger(height));
        return o;
    }

    // Where the next block of that size starts: a new row, or beside the last block when it fits.
    void NextPlace(int width, bool newRow) {
        if (first_) {
            first_ = false;
            left_ = kMargin;
            top_ = kMargin;
        } else if (newRow || settings_.FieldsPlacement == 1 || right_ + kFieldGap + width > clientWidth_) {
            left_ = kMargin;
            top_ = bottom_ + kRowGap;
        } else {
            // top_ stays, so the blocks of a row share their upper edge.
            left_ = right_ + kFieldGap;
        }
    }
    void Taken(int right, int bottom) {
        right_ = right;
        widestRight_ = std::max(widestRight_, right);
        // Never moves up, so a low field beside a tall list does not pull the next row into the
        // list. right_, by contrast, belongs to the last block alone.
        bottom_ = std::max(bottom_, bottom);
    }

    // The label of a field; returns where its control goes.
    std::pair<int, int> PlaceLabel(const TPropData& field) {
        const int width = textWidth_(field.DisplayName);
        TDesignObject* label = Add("CLabel", "lbl", field.Path, "Label%d", left_,
                                   LabelsOnTop() ? top_ : top_ + kLabelDrop, width, kLabelHeight);
        label->SetValue("Caption", TDesignValue::FromString(field.DisplayName));
        label->SetValue("Font.Color", TDesignValue::FromInteger(settings_.LabelColor));
        // The label must stop following the form's font for its own colour to hold.
        label->SetValue("ParentFont", TDesignValue::FromBoolean(false));
        // With top_ at 5 the label covers 5 to 18 and the control starts at 19.
        if (LabelsOnTop())
            return {left_, top_ + kLabelHeight + kLabelAbove};
        return {left_ + width + kLabelGap, top_};
    }

    void PlaceField(const TPropData& field) {
        NextPlace(Width(field), false);
        const auto [left, top] = PlaceLabel(field);
        TDesignObject* control;
        // Lookup alone picks the combo box; a reference without it stays an edit showing a field
        // of the referenced object.
        if (field.Lookup) {
            control =
                Add("CComboBox", "cmb", field.Path, "ComboBox%d", left, top, field.DisplayWidth, kEditHeight);
            // This style admits no free typing, so the text or index that the Save lines read
            // belongs to a listed item.
            control->SetValue("Style", TDesignValue::FromIdent("csDropDownList"));
            control->SetValue("Query.QueryClass", TDesignValue::FromString(field.Query.QueryClass));
            control->SetValue("Query.QueryName", TDesignValue::FromString(field.Query.QueryName));
            control->SetValue("Query.QueryFields", TDesignValue::FromString(field.Query.LookupField));
            control->SetValue("Query.IdField", TDesignValue::FromString(field.Query.IdField));
        } else {
            control = Add("CEdit", "edt", field.Path, "Edit%d", left, top, field.DisplayWidth, kEditHeight);
            control->SetValue("Text", TDesignValue::FromString(""));
        }
        // Uses the name the control really got, which may be a fallback such as Edit1.
        code_.AddField(field.Lookup ? TWizardControlKind::ComboBox : TWizardControlKind::Edit, field,
                       control->Name(), kGridDelimiter);
        Taken(left + field.DisplayWidth, top + kEditHeight);
    }

    void PlaceCollection(const TPropData& field) {
        const bool columns = !field.SubFields.empty();
        const int width = columns ? SubFieldsWidth(field) : field.DisplayWidth;
        // A list opens a new row whatever the fields placement says.
        NextPlace(width, true);
        auto [left, top] = PlaceLabel(field);
        const bool above = columns && settings_.LBVPosition == 1;
        // Taken before top moves. With top at 5, buttons above sit at 5 and the list runs from 34
        // to 234; otherwise the list runs from 5 to 205 and the buttons from 209 to 234.
        const int buttonsTop = above ? top : top + kListHeight + kListButtonGap;
        if (above)
            top += kListShift;

        TDesignObject* list;
        TWizardControlKind kind;
        if (!columns) {
            list = Add("CListBox", "lb", field.Path, "ListBox%d", left, top, width, kListHeight);
            kind = TWizardControlKind::ListBox;
        } else {
            const bool grid = settings_.ListControl == 0;
            list = grid ? Add("CButtonGrid", "bg", field.Path, "ButtonGrid%d", left, top, width, kListHeight)
                        : Add("CListView", "lv", field.Path, "ListView%d", left, top, width, kListHeight);
            std::vector<TDesignCollectionItem> items;
            // Columns follow the order of SubFields, the same order in which AddField writes the
            // row's values.
            for (const TPropData& sub : field.SubFields) {
                TDesignCollectionItem item;
                item.Properties.push_back({"Caption", TDesignValue::FromString(sub.DisplayName), {}, -1, 0});
                item.Properties.push_back({"Width", TDesignValue::FromInteger(sub.DisplayWidth), {}, -1, 0});
                items.push_back(std::move(item));
            }
            list->SetValue("Columns", TDesignValue::FromCollection(std::move(items)));
            if (!grid)
                list->SetValue("ViewStyle", TDesignValue::FromIdent("vsReport"));
            kind = grid ? TWizardControlKind::ButtonGrid : TWizardControlKind::ListView;
        }
        code_.AddField(kind, field, list->Name(), kGridDelimiter);

        // A list box's buttons always sit under it at its right edge. Buttons wider than the
        // list start at its left edge instead of left of the form.
        const std::vector<std::string> captions = ButtonCaptions(settings_.LBCaptions);
        const int count = static_cast<int>(captions.size());
        // Three buttons need 75 + 2 * 79 = 233, so under a list of 200 they start at its left
        // edge.
        const bool fromLeft =
            (columns && settings_.LBHPosition == 0) || width < kButtonWidth + (count - 1) * kButtonStep;
        int right = left + width;
        for (int i = 0; i < count; ++i) {
            // For a list at 5 with width 300, three buttons stand at 72, 151 and 230 from the
            // right, or at 5, 84 and 163 from the left.
            const int x = fromLeft ? left + i * kButtonStep
                                   : left + width - kButtonWidth - (count - 1 - i) * kButtonStep;
            AddButton(captions[static_cast<std::size_t>(i)], {x, buttonsTop, kButtonWidth, kButtonHeight});
            // Buttons reaching past the list count too, so the form is widened for them.
            right = std::max(right, x + kButtonWidth);
        }
        Taken(right, std::max(top + kListHeight, count > 0 ? buttonsTop + kButtonHeight : 0));
    }

    // The caption also serves as the property part of the name: the first "Add" becomes btnAdd if
    // accepted, and a second list's "Add" takes a numbered fallback.
    void AddButton(const std::string& caption, const TWizardRect& place) {
        TDesignObject* button =
            Add("CButton", "btn", caption, "Button%d", place.Left, place.Top, place.Width, place.Height);
        button->SetValue("Caption", TDesignValue::FromString(caption));
    }

    void PlaceFormButtons() {
        // Left labels and long button rows can reach beyond the first estimate, so the width grows
        // to the rightmost edge plus the margin.
        clientWidth_ = std::max(clientWidth_, widestRight_ + kMargin);
        clientHeight_ = bottom_ + kRowGap;
        const std::vector<std::string> captions = ButtonCaptions(settings_.MBCaptions);
        const int count = static_cast<int>(captions.size());
        // Without captions no strip is added, and places.back() below is never asked of an empty
        // list.
        if (count == 0)
            return;
        const bool onTheRight = settings_.MBPosition == 1;
        // Centres the button in a strip of 50 under the fields: (50 - 25) / 2 is 12. One field
        // ending at 26 gives a height of 30, buttons at 42 and a final height of 80.
        const int top = onTheRight ? kMargin : clientHeight_ + (2 * kButtonHeight - kButtonHeight) / 2;
        const auto places = FormButtonPlaces(count, clientWidth_, top, onTheRight);
        for (int i = 0; i < count; ++i)
            AddButton(captions[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(i)]);
        // The stack starts at the old client width, so the form is widened only after placing: 300
        // becomes 380 with buttons from 300 to 375. Two buttons need a height of at least 34 + 25
        // + 4 = 63.
        if (onTheRight) {
            clientWidth_ += kButtonWidth + kMargin;
            clientHeight_ = std::max(clientHeight_, places.back().Top + kButtonHeight + kRowGap);
        } else {
            clientHeight_ += 2 * kButtonHeight;
        }
    }

    const TWizardSettings& settings_;
    const TTextWidth& textWidth_;
    // Must exist before names_ is first asked, as the check reads it.
    std::unique_ptr<TDesign> design_;
    TWizardNames names_;
    TWizardCode code_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool first_ = true;
    int left_ = kMargin, top_ = kMargin, right_ = kMargin, bottom_ = kMargin;
    int widestRight_ = 0;
};

} // namespace

TWizardBuiltForm BuildWizardForm(const std::vector<TPropData>& fields, const TWizardSettings& settings,
                                 const std::string& caption, const TTextWidth& textWidth) {
    // An empty measuring function is replaced by the estimate. The temporary lives until the end
    // of this statement, so the reference held by the builder stays valid throughout Build.
    return TFormBuilder(settings, textWidth ? textWidth : TTextWidth(EstimatedTextWidth))
        .Build(fields, caption);
}

} // namespace fenrik
