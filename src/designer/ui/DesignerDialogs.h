#pragma once
// The designer's dialogs: Align, Size, Scale, Creation Order and Tab Order on the selection, the
// menu designer of a menu component, the collection editor of a collection property and the
// MasterFields editor of a dataset. Each change they make is a designer action.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace fenrik {

class TDesignObject;
class TFormDesigner;

class TAlignDialog : public QDialog {
    Q_OBJECT
public:
    TAlignDialog(TFormDesigner& designer, QWidget* parent = nullptr);
    // OK: the selection is aligned as chosen.
    void Apply();
    QButtonGroup* Horizontal = nullptr;
    QButtonGroup* Vertical = nullptr;

private:
    TFormDesigner& designer_;
};

class TSizeDialog : public QDialog {
    Q_OBJECT
public:
    TSizeDialog(TFormDesigner& designer, QWidget* parent = nullptr);
    void Apply();
    QButtonGroup* WidthMode = nullptr;
    QButtonGroup* HeightMode = nullptr;
    QSpinBox* WidthValue = nullptr;
    QSpinBox* HeightValue = nullptr;

private:
    TFormDesigner& designer_;
};

class TScaleDialog : public QDialog {
    Q_OBJECT
public:
    TScaleDialog(TFormDesigner& designer, QWidget* parent = nullptr);
    void Apply();
    QSpinBox* Factor = nullptr;

private:
    TFormDesigner& designer_;
};

// Creation Order (the non-visual components) and Tab Order (the windowed children of the
// selected control's parent): a list moved with Up and Down.
class TOrderDialog : public QDialog {
    Q_OBJECT
public:
    enum class TKind { CreationOrder, TabOrder };
    TOrderDialog(TFormDesigner& designer, TKind kind, QWidget* parent = nullptr);
    void Apply();
    void MoveCurrent(int delta);
    QListWidget* List = nullptr;

private:
    TFormDesigner& designer_;
    TKind kind_;
    TDesignObject* container_ = nullptr;
    std::vector<TDesignObject*> objects_;
};

// The menu designer: the items of a menu as a tree, changed at once through the designer.
class TMenuDesigner : public QDialog {
    Q_OBJECT
public:
    TMenuDesigner(TFormDesigner& designer, TDesignObject* menu, QWidget* parent = nullptr);
    void InsertItem();
    void AddSubItem();
    void DeleteItem();
    void MoveItem(int delta);
    void SetCaption(const QString& caption);
    void Fill();
    QTreeWidget* Tree = nullptr;
    QLineEdit* Caption = nullptr;

private:
    TDesignObject* CurrentObject() const;
    void Select(const TDesignObject* object);
    void Run(const std::function<void()>& work);

    TFormDesigner& designer_;
    std::string menu_;
    bool filling_ = false;
};

// The collection editor: the items of a collection property, each item's values in a table.
class TCollectionEditor : public QDialog {
    Q_OBJECT
public:
    TCollectionEditor(TFormDesigner& designer, TDesignObject* object, const std::string& path,
                      QWidget* parent = nullptr);
    void AddItem();
    void DeleteItem();
    void MoveItem(int delta);
    // The value text of a property of the current item; raises ETarvelUserError for a bad value.
    void SetItemValue(const std::string& name, const std::string& text);
    void Fill();
    QListWidget* Items = nullptr;
    QTableWidget* Values = nullptr;

private:
    void FillValues();
    void Run(const std::function<void()>& work);

    TFormDesigner& designer_;
    std::string object_;
    std::string path_;
    std::string itemClass_;
    bool filling_ = false;
};

class TMasterFieldsEdit : public QDialog {
    Q_OBJECT
public:
    // Raises ETarvelUserError when the dataset has no usable master source.
    TMasterFieldsEdit(TFormDesigner& designer, TDesignObject* dataSet, QWidget* parent = nullptr);
    void Apply();
    QListWidget* Fields = nullptr;

private:
    TFormDesigner& designer_;
    TDesignObject* dataSet_;
};

} // namespace fenrik
