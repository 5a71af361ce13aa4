/*
 * Turns the general document commands into operations on the class seam, steered by the selected
 * tree node's kind and the current class's name. New creates what the kind calls for, Save As
 * copies the class and selects the copy, and Refresh All rebuilds the model.
 */
#include "classeditor/ClassDocument.h"

#include "classeditor/ClassCommandStrings.h"
#include "frame/CommandRegistry.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"

namespace fenrik {

// Member kinds run 2 to 5, 7 to 10 and 11 to 14 in the same order, so 3, 8 and 12 all give Method.
// Kinds 0 and 6 give None, and New then does nothing.
TClassNewItem ClassNewItemOf(int kind) {
    using I = TClassNewItem;
    switch (kind) {
    case 1:
        return I::Class;
    case 2:
    case 7:
    case 11:
        return I::Property;
    case 3:
    case 8:
    case 12:
        return I::Method;
    case 4:
    case 9:
    case 13:
        return I::Parameter;
    case 5:
    case 10:
    case 14:
        return I::Query;
    default:
        return I::None;
    }
}

void TClassesDocument::New() {
    if (const TClassNewItem item = ClassNewItemOf(classes_.SelectedClassNodeKind());
        item != TClassNewItem::None)
        classes_.NewClassItem(item);
}

void TClassesDocument::SaveAs(const TChooseSaveName& choose) {
    const std::string current = host_.CurrentClassName();
    if (classes_.SelectedClassNodeKind() == 0 || current.empty())
        return;
    const std::string chosen =
        choose({current + text::kClassFileExtension, Format(text::kSaveClassAsCaption, {current}),
                text::kClassDefinitionsFilter, 1});
    if (chosen.empty())
        return;
    const std::string target = WithoutExtension(chosen, text::kClassFileExtension);
    // Choosing the same name is an ordinary save, not a copy of the class onto itself.
    if (target == current) {
        host_.CommandRegistry().RunHandler(TCommandId::Save);
        return;
    }
    std::string error;
    if (classes_.CopyClass(current, target, error))
        classes_.SelectClass(target);
    else
        ShowMessage(error);
}

bool TClassesDocument::SelectedDocument(std::string& name, TDocumentType& type) const {
    name = classes_.CurrentClassNodeName();
    type = TDocumentType::Class;
    return !name.empty();
}

void TClassesDocument::RefreshAll() {
    // Asked before the rebuild, which forgets the current class; a cancel leaves the model as it
    // was.
    if (!classes_.QuerySaveChangedClasses())
        return;
    classes_.RebuildClassModel();
}

} // namespace fenrik
