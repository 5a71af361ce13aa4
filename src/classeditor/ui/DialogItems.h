#pragma once
// Small pieces the class editor's storage and member dialogs share: handlers run through the
// error guard, and tree items that carry their node kind and the model object they stand for.

#include "frame/ui/ErrorGuard.h"
#include "platform/CodePage.h"

#include <QTreeWidget>
#include <string>

namespace fenrik::dialog {

inline constexpr int kStateRole = Qt::UserRole;
inline constexpr int kObjectRole = Qt::UserRole + 1;
// Picker entries that name nothing of the list: shown for one node only.
inline constexpr int kExtraRole = Qt::UserRole + 2;

// A slot that runs the form's handler through the error guard.
template <typename Form> auto Guarded(Form* form, void (Form::*handler)()) {
    return [form, handler] { RunGuarded([form, handler] { (form->*handler)(); }); };
}

inline QVariant Pointer(const void* object) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

inline int StateOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kStateRole).toInt() : 0;
}

template <typename T> T* ObjectOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<T*>(item->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

// A node of a dialog's tree: its caption, kind and object.
inline QTreeWidgetItem* AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, const std::string& caption,
                                int state, const void* object) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, ToQString(caption));
    item->setData(0, kStateRole, state);
    item->setData(0, kObjectRole, Pointer(object));
    return item;
}

} // namespace fenrik::dialog
