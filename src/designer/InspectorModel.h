#pragma once
// The object inspector's rows over the designer's selection: the published properties common to
// every selected object, by name, filtered by their type kind; persistents (fonts, string lists)
// expand into their own properties and sets into one Boolean row per element. Column 0 is the
// name, column 1 the value as the inspector shows it; editing a value is a designer action.

#include "designer/ComponentMetadata.h"
#include "designer/PropertyEditors.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fenrik {

class TFormDesigner;
class TDesignObject;
struct TDesignValue;

// Type-kind bits of the class library's filters: the "Properties" tab shows every kind but
// events, the "Events" tab events only.
inline constexpr unsigned kPropertiesFilter = 261887;
inline constexpr unsigned kEventsFilter = 256;
unsigned TypeKindBit(TTypeKind kind);

// How the value of a row is edited.
enum class TInspectorEditor {
    Text,      // a line edit
    Number,    // a line edit taking integers (or identifiers of a mapped type)
    Choice,    // a drop-down of fixed identifiers
    Reference, // a drop-down of the design's components of the property's type
    Event,     // a drop-down of compatible handlers; double click creates one
    Strings,   // a dialog with the lines
    Font,      // a font dialog
    Color,     // identifiers, or a colour dialog
    ShortCut,  // the key as text, stored as a number
    Picture,   // a picture file
    Collection,
    ReadOnly,
    List,   // a drop-down of the values a property editor of the program offers
    Dialog, // a dialog of a property editor of the program (master fields, the report)
};

// The class library's short-cut numbers: a virtual key with Shift $2000, Ctrl $4000, Alt $8000.
std::string ShortCutToText(std::int64_t shortcut);
std::optional<std::int64_t> TextToShortCut(const std::string& text);
// The stored font height of a point size at the design's pixels per inch.
std::int64_t FontHeightFromSize(std::int64_t size, std::int64_t pixelsPerInch);
std::int64_t FontSizeFromHeight(std::int64_t height, std::int64_t pixelsPerInch);
// The number form of a colour: "$00BBGGRR".
std::string ColorNumberText(std::int64_t color);

class TInspectorModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TInspectorModel(TFormDesigner& designer, QObject* parent = nullptr);
    ~TInspectorModel() override;

    // The kinds shown, as type-kind bits.
    void SetFilter(unsigned mask);
    unsigned Filter() const { return filter_; }
    // The selection changed: the rows are built again.
    void Rebuild();
    // The values changed: shown again.
    void Refresh();

    // Raised errors of an edit are handed here instead of crossing the item view.
    std::function<void(const std::string&)> OnError;
    // A value changed through the inspector (path, new value text).
    std::function<void(const std::string&, const std::string&)> OnChangedPropValue;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // What the views and delegates ask of a row.
    std::string Path(const QModelIndex& index) const;
    const TPropInfo* Info(const QModelIndex& index) const;
    TInspectorEditor Editor(const QModelIndex& index) const;
    // The identifiers a drop-down offers (enumerations, mapped integers, references, handlers).
    QStringList Choices(const QModelIndex& index) const;
    // The value as stored text (bytes of the code page); empty for differing values.
    std::string ValueText(const QModelIndex& index) const;
    // Raises ETarvelUserError for a value the property does not take; nothing changes then.
    void SetValueText(const QModelIndex& index, const std::string& text);
    // The row of a property path ("Font.Size"), invalid when not shown.
    QModelIndex FindPath(const std::string& path) const;
    // The lines of a string-list property, and setting them.
    std::vector<std::string> Lines(const QModelIndex& index) const;
    void SetLines(const QModelIndex& index, const std::vector<std::string>& lines);
    // Double click on an event row: its handler is created or shown; returns its name.
    std::string CreateEventHandler(const QModelIndex& index);
    // The program's own editor of a row, None for the editors by type.
    TPropertyEditorKind EditorKind(const QModelIndex& index) const;
    // A picture file's bytes into the picture of a row; raises ETarvelUserError for other data.
    void SetPicture(const QModelIndex& index, std::string_view fileBytes);

private:
    struct TItem;
    TItem* ItemOf(const QModelIndex& index) const;
    void AddRows(TItem& parent, const std::string& className, const std::string& prefix, int depth);
    const TDesignValue* StoredValue(const TDesignObject* object, const std::string& path) const;
    // The value the object has where the design stores none: the form's client size, the font a
    // control shows (its parent's), the design surface's own defaults.
    std::optional<TDesignValue> ShownValue(const TDesignObject* object, const TItem& item) const;

    TFormDesigner& designer_;
    std::unique_ptr<TItem> root_;
    unsigned filter_ = kPropertiesFilter;
};

} // namespace fenrik
