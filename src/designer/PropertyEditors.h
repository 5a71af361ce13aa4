#pragma once
// The program's own design-time property editors: which property of which component class gets
// a list, a dialog or protection in the object inspector, and what those editors show and do on
// the design. The inspector asks here before it falls back to its editor by type.

#include "designer/ComponentMetadata.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TDesignObject;
class TFormDesigner;

enum class TPropertyEditorKind {
    None,
    MasterFields, // a dialog of the master dataset's fields
    ReportDesign, // the report designer's button
    DataField,    // a sorted list of the fields behind DataSource
    ListField,    // the same behind ListSource
    ColCount,     // shown, typed values ignored
    ComPort,      // a sorted list of the machine's serial ports
    LogicalName,  // read-only
    ActivePage,   // one of the notebook's page names
    MenuItems,    // the menu designer
    SeriesList,   // the chart's series list editor
};

struct TPropertyEditorRegistration {
    std::string TypeName;     // empty: a property of any type
    std::string ClassName;    // the class and its descendants; empty: any class
    std::string PropertyName; // empty: every property of the type
    TPropertyEditorKind Kind = TPropertyEditorKind::None;
};

class TPropertyEditors {
public:
    // The program's registrations.
    static const TPropertyEditors& Instance();
    void Register(TPropertyEditorRegistration registration);
    // The editor of a property of a class; a later registration wins over an earlier one.
    TPropertyEditorKind Find(const TComponentMetadata& metadata, const std::string& className,
                             const TPropInfo& property) const;

private:
    std::vector<TPropertyEditorRegistration> registrations_;
};

// Whether the inspector may open its own editor for a property: never for the items of tree and
// list views, whose editors belong to the class library's designer.
bool ObjectInspectorEditProperty(const std::string& propertyName, const std::string& typeName);
// Whether a changed value marks the design modified: not a "Data" value that begins with a line
// feed.
bool ObjectInspectorChangedPropValue(const std::string& path, std::string_view value);

// The value text the inspector shows for a property with an editor of its own; none for the rest.
std::optional<std::string> PropertyEditorValueText(TPropertyEditorKind kind, const TFormDesigner& designer,
                                                   const TDesignObject& object, const std::string& path);
// The values a list editor offers for the first selected object, in the order shown.
std::vector<std::string> PropertyEditorValues(TPropertyEditorKind kind, const TFormDesigner& designer,
                                              const TDesignObject& object);

// The field names of a design's dataset: the FieldName of each item of its FieldDefs, in order.
std::vector<std::string> DataSetFieldNames(const TDesignObject& dataSet);
// The dataset behind a data source reference property of an object ("DataSource", "ListSource",
// "MasterSource"); none when a link is missing.
TDesignObject* LinkedDataSet(const TFormDesigner& designer, const TDesignObject& object,
                             const std::string& sourceProperty);

// The machine's serial ports, sorted: the tty devices of the serial drivers in the folder.
std::vector<std::string> SerialPortNames(const std::string& deviceFolder = "/dev");

// The MasterFields editor: the master dataset's field names with the checked ones. Raises
// ETarvelUserError when the dataset has no master source or the source no dataset.
struct TMasterFieldsChoice {
    std::vector<std::string> Names;
    std::vector<bool> Checked;
};
TMasterFieldsChoice MasterFieldsChoice(const TFormDesigner& designer, const TDesignObject& dataSet);
// OK in the editor: the checked names in list order, as comma text; one designer action.
void ApplyMasterFields(TFormDesigner& designer, TDesignObject& dataSet, const TMasterFieldsChoice& choice);

// A picture file as the design keeps it in Picture.Data: the graphic class's name (a length byte
// and the name), the data's size in four bytes, low first, and the file's bytes. The class follows
// the data: a bitmap, a JPEG, a GIF, an icon or a metafile. Raises ETarvelUserError for anything
// else and for a picture that cannot be drawn.
std::string PictureDesignData(std::string_view fileBytes);

} // namespace fenrik
