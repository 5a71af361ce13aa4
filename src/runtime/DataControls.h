#pragma once
// What binds a data-aware control to one field of a dataset, apart from the control itself: each
// control kind has its binding, and the control is the binding's view (it implements the few
// reads and writes of its screen state the binding asks for). The binding owns the control's link
// to its data source, refreshes the view on the source's events and writes the view's value back
// when the user changes it. A control's own FieldWritten comes back to it through the source and
// is skipped; the update counter keeps a refresh from being taken for a user change.

#include "platform/TextConvert.h"
#include "runtime/DataSource.h"
#include "runtime/EventDataSet.h"

#include <QByteArray>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik {

class TFField;

class TDataControlBinding {
public:
    TDataControlBinding() = default;
    // Leaves the source without refreshing: the view is going.
    virtual ~TDataControlBinding();
    TDataControlBinding(const TDataControlBinding&) = delete;
    TDataControlBinding& operator=(const TDataControlBinding&) = delete;

    TFDataSource* DataSource() const { return source_; }
    // A new link for a new source; none also empties DataField. Refreshes.
    void SetDataSource(TFDataSource* value);
    const std::string& DataField() const { return dataField_; }
    void SetDataField(const std::string& value);
    TFDataLink* DataLink() const { return link_; }
    // After reading from a design.
    void Loaded() { Refresh(); }

    // Puts the field's value on the view; raises ETarvelUserError when DataField names no field
    // of the open dataset.
    virtual void Refresh();
    // The view's reaction to a change by the user: nothing during the binding's own refresh; a
    // read-only control shows the field again, any other writes.
    void WriteTrigger();
    bool Updating() const { return updateCount_ > 0; }
    // Leaves the source and frees the link without refreshing (the view is going away).
    virtual void Detach();

protected:
    // The source's dataset when it is open; none otherwise.
    TFDataSet* ActiveDataSet() const;
    // The field DataField names in the open dataset; none when unbound or closed.
    TFField* BoundField() const;
    // Raises the message for a field name that names no field.
    [[noreturn]] static void FieldNotFound(const std::string& name);

    // The view shows the field.
    virtual void ShowField(TFField& field) = 0;
    // The view has no field to show; closed when it has a source and a field name but the
    // dataset is not open.
    virtual void ShowNoField(bool closed) { (void)closed; }
    // What a write did: nothing (no other control needs telling), stored the value through the
    // field (which asks the dataset to edit), handed it to the host through the field's stream
    // (no editing asked), or nothing but the other controls are told all the same.
    enum class TWrite { Nothing, Stored, Streamed, TellOnly };
    // Writes the view's value into the field.
    virtual TWrite WriteField(TFField& field) = 0;
    virtual bool IsReadOnly() const = 0;
    // The link's events: a refresh for each but the binding's own FieldWritten.
    virtual void DataEvent(TDataEvent event, std::intptr_t info);

    // Runs a view update with the counter raised.
    template <class F> void Updating(F&& update) {
        ++updateCount_;
        struct TDown {
            int& count;
            ~TDown() { --count; }
        } down{updateCount_};
        update();
    }
    // Writes through the bound field and tells the other controls of the source.
    void Write();

private:
    void SourceGone();

    QPointer<TFDataSource> source_;
    QPointer<TFDataLink> link_;
    std::string dataField_;
    int updateCount_ = 0;
};

// An edit or a memo: the field's text in an editable text.
class TTextBinding : public TDataControlBinding {
public:
    // A memo shows and writes a blob or stream field's bytes; an edit always the display text.
    explicit TTextBinding(bool blobAware) : blobAware_(blobAware) {}

    // The edit's key test: the dataset is asked to edit (its OnEdit runs when it is not editing
    // yet, also for a read-only control); a key may change the text only when the control is not
    // read-only and the dataset is editing.
    bool MayModify();

protected:
    virtual std::string ViewText() const = 0;
    virtual void SetViewText(const std::string& value) = 0;

    void ShowField(TFField& field) override;
    void ShowNoField(bool) override { SetViewText({}); }
    TWrite WriteField(TFField& field) override;

private:
    bool blobAware_;
};

// A label: the display text as its caption, refreshed on every event; it never writes.
class TLabelBinding : public TDataControlBinding {
protected:
    virtual void SetViewText(const std::string& value) = 0;

    void ShowField(TFField& field) override;
    // A label keeps its caption while its dataset is merely closed.
    void ShowNoField(bool closed) override;
    TWrite WriteField(TFField&) override { return TWrite::Nothing; }
    bool IsReadOnly() const override { return true; }
    void DataEvent(TDataEvent, std::intptr_t) override { Refresh(); }
};

// A list box or a combo box: the item equal to the display text is selected.
class TItemsBinding : public TDataControlBinding {
public:
    // A combo box tells the other controls after every write, even one that wrote nothing; an
    // editable combo box empties its text when the value is no item.
    enum TKind { ListBox, ComboBox };
    explicit TItemsBinding(TKind kind) : kind_(kind) {}

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

protected:
    virtual int ViewItemCount() const = 0;
    virtual std::string ViewItem(int index) const = 0;
    virtual int ViewItemIndex() const = 0;
    virtual void SetViewItemIndex(int index) = 0;
    // An editable combo box shows its own text; the others answer false.
    virtual bool ViewEditable() const { return false; }
    virtual void ClearViewText() {}

    void ShowField(TFField& field) override;
    TWrite WriteField(TFField& field) override;
    bool IsReadOnly() const override { return readOnly_; }
    int IndexOfItem(const std::string& text) const;
    TKind Kind() const { return kind_; }

private:
    TKind kind_;
    bool readOnly_ = true;
};

// A lookup list or combo box: its items are the list field's values of a second dataset, and with
// a key field the control selects and writes keys instead of the shown texts.
// A plain list or combo box is one without a list source: it behaves as TItemsBinding.
class TLookupBinding : public TItemsBinding {
public:
    using TItemsBinding::TItemsBinding;
    ~TLookupBinding() override;

    void Refresh() override;
    void Detach() override;

protected:
    // The lookup's own members, published by the lookup controls.
    TFDataSource* ListSource() const { return listSource_; }
    // None also empties ListField and KeyField.
    void SetListSource(TFDataSource* value);
    const std::string& ListField() const { return listField_; }
    void SetListField(const std::string& value);
    const std::string& KeyField() const { return keyField_; }
    // The list box refreshes, the combo box only stores it.
    void SetKeyField(const std::string& value);
    const std::vector<std::string>& Keys() const { return keys_; }
    // The list link's handler: only a state change of the list dataset rebuilds the items.
    void Rebuild();

    virtual void SetViewItems(const std::vector<std::string>& items) = 0;

    void ShowField(TFField& field) override;
    TWrite WriteField(TFField& field) override;

private:
    void ListSourceGone();

    QPointer<TFDataSource> listSource_;
    QPointer<TFDataLink> listLink_;
    std::string listField_;
    std::string keyField_;
    std::vector<std::string> keys_;
};

// A check box: checked when the display text is one of the ValueChecked items.
class TCheckBinding : public TDataControlBinding {
public:
    static constexpr char kDefaultChecked[] = "True;Yes;On;1";
    static constexpr char kDefaultUnchecked[] = "False;No;Off;0";

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    const std::string& ValueChecked() const { return valueChecked_; }
    // An empty text is ignored.
    void SetValueChecked(const std::string& value);
    const std::string& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string& value);
    // Stored in a design only when not the default.
    bool IsValueCheckedStored() const { return valueChecked_ != kDefaultChecked; }
    bool IsValueUncheckedStored() const { return valueUnchecked_ != kDefaultUnchecked; }
    bool IsReadOnlyStored() const { return !readOnly_; }

protected:
    virtual bool ViewChecked() const = 0;
    virtual void SetViewChecked(bool value) = 0;

    void ShowField(TFField& field) override;
    void ShowNoField(bool) override { SetViewChecked(false); }
    TWrite WriteField(TFField& field) override;
    bool IsReadOnly() const override { return readOnly_; }

private:
    bool readOnly_ = true;
    std::string valueChecked_ = kDefaultChecked;
    std::string valueUnchecked_ = kDefaultUnchecked;
};

// An image: a blob or stream field's content as a bitmap.
class TImageBinding : public TDataControlBinding {
public:
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool IsReadOnlyStored() const { return !readOnly_; }

protected:
    // The picture as the bytes of a bitmap file; empty for none.
    virtual QByteArray ViewBitmap() const = 0;
    virtual void SetViewBitmap(const QByteArray& bitmap) = 0;

    // Raises the invalid-cast error for a field that is neither a blob nor a stream field.
    void ShowField(TFField& field) override;
    void ShowNoField(bool) override { SetViewBitmap({}); }
    TWrite WriteField(TFField& field) override;
    bool IsReadOnly() const override { return readOnly_; }

private:
    bool readOnly_ = true;
};

// A radio group: the button whose line in Values equals the display text is selected.
class TRadioBinding : public TDataControlBinding {
public:
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    std::vector<std::string>& Values() { return values_; }
    const std::vector<std::string>& Values() const { return values_; }

protected:
    virtual int ViewItemIndex() const = 0;
    virtual void SetViewItemIndex(int index) = 0;

    void ShowField(TFField& field) override;
    // Raises the list index error for a button without a line in Values; nothing is written.
    TWrite WriteField(TFField& field) override;
    bool IsReadOnly() const override { return readOnly_; }

private:
    bool readOnly_ = true;
    std::vector<std::string> values_;
};

// A number edit: the field read as an integer (0 for a text that is none), written rounded.
class TNumberBinding : public TDataControlBinding {
protected:
    virtual double ViewValue() const = 0;
    virtual void SetViewValue(double value) = 0;

    void ShowField(TFField& field) override;
    TWrite WriteField(TFField& field) override;
};

// A date edit: the field's date; the empty date (0) for an empty value or one that is no date.
// An empty edit writes 0, stored as 21548,0.
class TDateBinding : public TDataControlBinding {
protected:
    virtual TDateTime ViewDate() const = 0;
    virtual void SetViewDate(TDateTime value) = 0;

    void ShowField(TFField& field) override;
    TWrite WriteField(TFField& field) override;
};

} // namespace fenrik
