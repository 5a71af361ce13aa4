// The modified mark of a class, which takes and releases its server edit lock, the gate of the
// commands that change a class, and the reload of a class from the server.

#include "classeditor/ClassEditorHost.h"
#include "classeditor/ClassExplorer.h"
#include "classmodel/CacheClass.h"

namespace fenrik {

bool TClassExplorer::SetClassModified(TClassTreeNode* node, bool modified) {
    TClassTreeNode* classNode = ClassNodeOf(node);
    TCacheClass* cls = classNode ? NodeClass(classNode->Data()) : nullptr;
    return cls && SetClassModified(*cls, modified);
}

bool TClassExplorer::SetClassModified(TCacheClass& cls, bool modified) {
    if (cls.Modified == modified)
        return true;
    if (modified) {
        if (!CanModifyClass(cls) ||
            !LifeCycle().DocumentEvent(TDocumentEvent::PostModify, cls.Name, TDocumentType::Class))
            return false;
    } else {
        // The lock goes with the changes; a save clears the mark itself and frees every lock.
        LifeCycle().UnlockDocument(cls.Name, TDocumentType::Class);
    }
    cls.Modified = modified;
    if (TClassTreeNode* node = ClassNode(cls.Name)) {
        const int image = modified ? imgModifiedClass : imgClass;
        tree_.SetImages(node, image, image, image);
    }
    host_.CommandsChanged();
    return true;
}

bool TClassExplorer::CanModifyClass(const TCacheClass& cls) const {
    return !cls.System && !LifeCycle().IsObjectReadOnly(cls.Name, TDocumentType::Class);
}

bool TClassExplorer::CanModify() const {
    const TCacheClass* cls = classes_.FindClass(host_.CurrentClassName());
    return cls && CanModifyClass(*cls);
}

void TClassExplorer::ReloadClass(TCacheClass& cls) {
    TClassTreeNode* node = nullptr;
    {
        const bool wasUpdating = treeUpdating_;
        treeUpdating_ = true;
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{treeUpdating_, wasUpdating};
        SetClassModified(cls, false);
        cls.Clear();
        cls.FullyLoaded = false;
        LoadClass(cls.Name, false);
        node = ClassNode(cls.Name);
        if (node)
            tree_.SetSelected(node);
    }
    if (node) {
        // The pages show the class read again.
        host_.SetCurrentClassName(std::string());
        ClassTreeChange(node);
    }
}

} // namespace fenrik
