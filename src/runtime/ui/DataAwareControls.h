#pragma once
// The data-aware controls: ordinary widgets that show and edit one field of a form's dataset. Each
// is the view of its kind's binding (runtime/DataControls.h), which does the binding; the widget
// only reads and writes its own screen state and reports the user's changes.

#include "runtime/DataControls.h"
#include "runtime/ui/CalcEdit.h"
#include "runtime/ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <string>
#include <vector>

class QButtonGroup;

namespace fenrik {

// An edit of the field's display text. A key that would change the text first asks the dataset to
// edit; it is dropped unless the dataset then edits and the edit is not read-only.
class TDBEdit : public QLineEdit, public TTextBinding {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

protected:
    std::string ViewText() const override;
    void SetViewText(const std::string& value) override;
    bool IsReadOnly() const override { return readOnly_; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool readOnly_ = false;
};

// A caption of the field's display text; "&" shows as it is.
class TDBLabel : public QLabel, public TLabelBinding {
    Q_OBJECT
public:
    explicit TDBLabel(QWidget* parent = nullptr);
    ~TDBLabel() override;

    bool ShowAccelChar() const { return false; }
    void SetShowAccelChar(bool) {}

protected:
    void SetViewText(const std::string& value) override;
};

// A memo of the field's text; a blob or stream field's bytes as they are. Lines are written
// separated by CR LF.
class TDBMemo : public QPlainTextEdit, public TTextBinding {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    ~TDBMemo() override;

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }

protected:
    std::string ViewText() const override;
    void SetViewText(const std::string& value) override;
    bool IsReadOnly() const override { return isReadOnly(); }
};

class TDBListBox : public QListWidget, public TLookupBinding {
    Q_OBJECT
public:
    explicit TDBListBox(QWidget* parent = nullptr);
    ~TDBListBox() override;

    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);

protected:
    int ViewItemCount() const override { return count(); }
    std::string ViewItem(int index) const override;
    int ViewItemIndex() const override { return currentRow(); }
    void SetViewItemIndex(int index) override;
    void SetViewItems(const std::vector<std::string>& items) override { SetItems(items); }
};

// Editable (the default) or a list to choose from only.
class TDBComboBox : public QComboBox, public TLookupBinding {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    ~TDBComboBox() override;

    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);

protected:
    int ViewItemCount() const override { return count(); }
    std::string ViewItem(int index) const override;
    // In the editable style, the item the text equals.
    int ViewItemIndex() const override;
    void SetViewItemIndex(int index) override;
    bool ViewEditable() const override { return isEditable(); }
    void ClearViewText() override;
    void SetViewItems(const std::vector<std::string>& items) override { SetItems(items); }
};

class TDBCheckBox : public QCheckBox, public TCheckBinding {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    ~TDBCheckBox() override;

protected:
    bool ViewChecked() const override { return isChecked(); }
    void SetViewChecked(bool value) override { setChecked(value); }
};

// A picture of the field's content, read as a bitmap.
class TDBImage : public QLabel, public TImageBinding {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent = nullptr);
    ~TDBImage() override;

    const QImage& Picture() const { return picture_; }
    // A new picture, as the user gives one: written to the field.
    void SetPicture(const QImage& picture);

protected:
    QByteArray ViewBitmap() const override;
    void SetViewBitmap(const QByteArray& bitmap) override;

private:
    void ShowPicture(const QImage& picture);

    QImage picture_;
};

class TDBLookupListBox : public TDBListBox {
    Q_OBJECT
public:
    using TDBListBox::TDBListBox;

    using TLookupBinding::KeyField;
    using TLookupBinding::Keys;
    using TLookupBinding::ListField;
    using TLookupBinding::ListSource;
    using TLookupBinding::SetKeyField;
    using TLookupBinding::SetListField;
    using TLookupBinding::SetListSource;
};

class TDBLookupComboBox : public TDBComboBox {
    Q_OBJECT
public:
    using TDBComboBox::TDBComboBox;

    using TLookupBinding::KeyField;
    using TLookupBinding::Keys;
    using TLookupBinding::ListField;
    using TLookupBinding::ListSource;
    using TLookupBinding::SetKeyField;
    using TLookupBinding::SetListField;
    using TLookupBinding::SetListSource;
};

// Radio buttons, one per item, laid out top to bottom in Columns columns, never mirrored. A
// read-only group refuses the user's choice.
class TDBRadioGroup : public QGroupBox, public TRadioBinding {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);
    ~TDBRadioGroup() override;

    std::vector<std::string> Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    int Columns() const { return columns_; }
    void SetColumns(int value);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    QAbstractButton* Buttons(int index) const;

    // Raised when the user's choice is taken.
    TNotifyEvent OnChange;

protected:
    int ViewItemIndex() const override { return itemIndex_; }
    void SetViewItemIndex(int index) override { SetItemIndex(index); }

private:
    void Clicked(int index);
    void LayOut();

    QButtonGroup* group_;
    std::vector<std::string> items_;
    int columns_ = 1;
    int itemIndex_ = -1;
};

class TDBNumberEdit : public TRxCalcEdit, public TNumberBinding {
    Q_OBJECT
public:
    explicit TDBNumberEdit(QWidget* parent = nullptr);
    ~TDBNumberEdit() override;

protected:
    double ViewValue() const override { return Value(); }
    void SetViewValue(double value) override { SetValue(value); }
    bool IsReadOnly() const override { return TRxCalcEdit::ReadOnly(); }
};

class TDBDateEdit : public TDateEdit, public TDateBinding {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget* parent = nullptr);
    ~TDBDateEdit() override;

protected:
    TDateTime ViewDate() const override { return Date(); }
    void SetViewDate(TDateTime value) override { SetDate(value); }
    bool IsReadOnly() const override { return TDateEdit::ReadOnly(); }
};

} // namespace fenrik
