/*
 * Carries values between a dataset's field and a control's view. A source event leads to Refresh,
 * which finds the field by name and lets the binding's ShowField set the view; a user change leads
 * to WriteTrigger, then Write and WriteField, after which the source's other links are told. The
 * update counter is raised while the view is being set, so the view's own change signals do not
 * write back. Links hold handlers that point to their binding, so they must be cut before the
 * binding goes.
 */
#include "runtime/DataControls.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "runtime/DataFields.h"
#include "runtime/EventDataSet.h"
#include "runtime/Strings.h"

#include <QBuffer>

#include <cmath>
#include <exception>

namespace fenrik {

namespace S = text;

namespace {

// The items of a ";"-separated list, blanks around each dropped.
std::vector<std::string> SplitItems(const std::string& list) {
    // The result has at least one item, even for an empty list, so callers may take the first.
    // "Yes; No" gives "Yes" and "No"; a trailing ";" adds an empty item.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(';', start);
        items.emplace_back(Trim(std::string_view(list).substr(start, end - start)));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

// Frees a link after cutting it from its follower, so its going tells nobody.
void DropLink(QPointer<TFDataLink>& link) {
    if (TFDataLink* l = link.data()) {
        // The handlers go first: leaving the source or deleting the link could otherwise call back
        // into a binding that is being torn down.
        l->OnDestroy = nullptr;
        l->OnDataEvent = nullptr;
        l->SetSource(nullptr);
        delete l;
    }
    link = nullptr;
}

} // namespace

// ---- TDataControlBinding ----

TDataControlBinding::~TDataControlBinding() {
    // Named with its class because the derived part is already destroyed here. For the same reason
    // nothing may refresh: ShowField has no implementation left to call.
    TDataControlBinding::Detach();
}

void TDataControlBinding::Detach() {
    DropLink(link_);
    source_ = nullptr;
}

void TDataControlBinding::SetDataSource(TFDataSource* value) {
    // The old link is cut before the source changes, so events of the old source cannot refresh
    // the control with the new one.
    if (source_ && link_)
        DropLink(link_);
    source_ = value;
    if (!value)
        dataField_.clear();
    // A refresh that raises still leaves the control hearing from its new source.
    std::exception_ptr error;
    try {
        Refresh();
    } catch (...) {
        error = std::current_exception();
    }
    if (value) {
        auto* link = new TFDataLink();
        link->OnDataEvent = [this](TFDataLink* sender, TDataEvent event, std::intptr_t info) {
            if (sender == link_)
                DataEvent(event, info);
        };
        link->OnDestroy = [this](TFDataLink*) { SourceGone(); };
        link->SetSource(value);
        // Stored only after the link has joined the source. The handler compares the sender with
        // link_, so an event arriving while it joins is ignored; the refresh above has already
        // shown the field.
        link_ = link;
    }
    // Raised last, when source and link are both in place; the caller learns of the bad field
    // name, yet a later event can still refresh the control.
    if (error)
        std::rethrow_exception(error);
}

void TDataControlBinding::SetDataField(const std::string& value) {
    dataField_ = value;
    Refresh();
}

void TDataControlBinding::SourceGone() {
    // The source frees the link itself.
    link_ = nullptr;
    source_ = nullptr;
    dataField_.clear();
    // With the source already null no field is found, so the view is told it has no field and that
    // this is not a merely closed dataset.
    Refresh();
}

void TDataControlBinding::DataEvent(TDataEvent event, std::intptr_t info) {
    // Write sends its own link's address as the info, which is how the binding knows its echo.
    // Refreshing on it would set the view again while the user is changing it.
    if (event == TDataEvent::FieldWritten && info == reinterpret_cast<std::intptr_t>(link_.data()))
        return;
    Refresh();
}

TFDataSet* TDataControlBinding::ActiveDataSet() const {
    TFDataSet* dataSet = source_ ? source_->DataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

void TDataControlBinding::FieldNotFound(const std::string& name) {
    throw ETarvelUserError(Format(S::kDataControlFieldNotFound, {name}));
}

TFField* TDataControlBinding::BoundField() const {
    TFDataSet* dataSet = ActiveDataSet();
    // An unbound control is a normal state and gives no field; only a name that the open dataset
    // does not know raises.
    if (!dataSet || dataField_.empty())
        return nullptr;
    TFField* field = dataSet->FindField(dataField_);
    if (!field)
        FieldNotFound(dataField_);
    return field;
}

void TDataControlBinding::Refresh() {
    // Looked up before the counter is raised and before the view is touched, so an unknown name
    // leaves the view as it was.
    TFField* field = BoundField();
    Updating([&] {
        if (field)
            ShowField(*field);
        else
            ShowNoField(source_ && source_->DataSet() && !dataField_.empty());
    });
}

void TDataControlBinding::Write() {
    TFField* field = BoundField();
    if (!field)
        return;
    const TWrite result = WriteField(*field);
    if (result == TWrite::Nothing)
        return;
    // A value refused by the dataset (it would not edit) was not stored: the control shows again
    // what is, rather than a change that did not happen.
    if (result == TWrite::Stored && !field->GetDataSet()->IsEditing()) {
        Refresh();
        return;
    }
    // The link is read again because writing a field can run other code, and the link or its
    // source may be gone by now. TellOnly arrives here too, without having written anything.
    if (TFDataLink* link = link_.data(); link && link->Source())
        link->Source()->NotifyLinks(TDataEvent::FieldWritten, reinterpret_cast<std::intptr_t>(link));
}

void TDataControlBinding::WriteTrigger() {
    // The view signals changes made by Refresh in the same way as those of the user; without this
    // test every refresh would write the field back.
    if (updateCount_ > 0)
        return;
    if (IsReadOnly())
        Refresh();
    else
        Write();
}

// ---- TTextBinding ----

bool TTextBinding::MayModify() {
    TFDataSet* dataSet = ActiveDataSet();
    if (!dataSet)
        return false;
    dataSet->Edit();
    // Asked after Edit, because the dataset may refuse to start editing.
    return !IsReadOnly() && dataSet->IsEditing();
}

void TTextBinding::ShowField(TFField& field) {
    if (auto* blob = dynamic_cast<TFBlobField*>(&field); blob && blobAware_) {
        const QByteArray bytes = blob->Content();
        // Built with an explicit length, so zero bytes inside the content do not cut the text
        // short.
        SetViewText(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } else {
        SetViewText(field.GetDisplayText());
    }
}

TDataControlBinding::TWrite TTextBinding::WriteField(TFField& field) {
    const std::string text = ViewText();
    if (auto* blob = dynamic_cast<TFBlobField*>(&field); blob && blobAware_) {
        QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        // The buffer reads from the local byte array, so both must live until SaveFromStream
        // returns.
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        blob->SaveFromStream(stream);
        return TWrite::Streamed;
    }
    field.SetAsString(text);
    return TWrite::Stored;
}

// ---- TLabelBinding ----

void TLabelBinding::ShowField(TFField& field) {
    SetViewText(field.GetDisplayText());
}

void TLabelBinding::ShowNoField(bool closed) {
    // Empties the caption only when the label is unbound or its source is gone.
    if (!closed)
        SetViewText({});
}

// ---- TItemsBinding ----

int TItemsBinding::IndexOfItem(const std::string& text) const {
    const int count = ViewItemCount();
    for (int i = 0; i < count; ++i)
        if (ViewItem(i) == text)
            return i;
    return -1;
}

void TItemsBinding::ShowField(TFField& field) {
    const int index = IndexOfItem(field.GetDisplayText());
    SetViewItemIndex(index);
    // An index of -1 only removes the selection; the text typed into an editable combo box would
    // remain and look like the field's value.
    if (index < 0 && kind_ == ComboBox && ViewEditable())
        ClearViewText();
}

TDataControlBinding::TWrite TItemsBinding::WriteField(TFField& field) {
    const int index = ViewItemIndex();
    if (index >= 0 && index < ViewItemCount()) {
        field.SetAsString(ViewItem(index));
        return TWrite::Stored;
    }
    // Without a selected item the field keeps its value. A combo box still has the other controls
    // told, a list box ends the write here.
    return kind_ == ComboBox ? TWrite::TellOnly : TWrite::Nothing;
}

// ---- TLookupBinding ----

TLookupBinding::~TLookupBinding() {
    // The base destructor can reach only the base's own link, so the list link must be cut here.
    // The base then detaches once more, which finds nothing left to drop.
    TLookupBinding::Detach();
}

void TLookupBinding::Detach() {
    DropLink(listLink_);
    listSource_ = nullptr;
    keys_.clear();
    TItemsBinding::Detach();
}

void TLookupBinding::SetListSource(TFDataSource* value) {
    DropLink(listLink_);
    listSource_ = value;
    if (!value) {
        listField_.clear();
        keyField_.clear();
    }
    std::exception_ptr error;
    try {
        // Shows the field against the items already present. The items themselves are read in
        // Rebuild, when the list dataset reports a change of state.
        Refresh();
    } catch (...) {
        error = std::current_exception();
    }
    if (value) {
        auto* link = new TFDataLink();
        link->OnDataEvent = [this](TFDataLink* sender, TDataEvent event, std::intptr_t) {
            // Rebuild walks the list dataset, and each step may send RecordChanged to this very
            // link. Reacting to those events would start the walk again from inside itself.
            if (sender == listLink_ && event == TDataEvent::StateChanged)
                Rebuild();
        };
        link->OnDestroy = [this](TFDataLink*) { ListSourceGone(); };
        link->SetSource(value);
        listLink_ = link;
    }
    if (error)
        std::rethrow_exception(error);
}

void TLookupBinding::ListSourceGone() {
    listLink_ = nullptr;
    listSource_ = nullptr;
    // Without a key field the Refresh below takes the plain path and selects by the shown text.
    listField_.clear();
    keyField_.clear();
    Refresh();
}

void TLookupBinding::SetListField(const std::string& value) {
    listField_ = value;
    Refresh();
}

void TLookupBinding::SetKeyField(const std::string& value) {
    keyField_ = value;
    if (Kind() == ListBox)
        Refresh();
}

void TLookupBinding::Rebuild() {
    TFDataSet* list = listSource_ ? listSource_->DataSet() : nullptr;
    if (list && list->Active() && !listField_.empty()) {
        TFField* shown = list->FindField(listField_);
        if (!shown)
            FieldNotFound(listField_);
        // A key field that is not found does not raise, unlike the list field: every item then
        // gets an empty key.
        TFField* key = keyField_.empty() ? nullptr : list->FindField(keyField_);
        std::vector<std::string> items;
        keys_.clear();
        list->First();
        while (!list->Eof()) {
            items.push_back(shown->GetDisplayText());
            // One key for each item, even an empty one, so that keys_[i] always belongs to item i;
            // ShowField and WriteField rely on this. The walk leaves the list dataset past its
            // last record.
            keys_.push_back(key ? key->GetDisplayText() : std::string());
            list->Next();
        }
        // Under the counter, since replacing the items can change the selection and would
        // otherwise count as a user's choice.
        Updating([&] { SetViewItems(items); });
    } else {
        // Only the keys are dropped; the view keeps its items.
        keys_.clear();
    }
    // The field's value is selected anew, as its item may now stand at another index or be gone.
    Refresh();
}

void TLookupBinding::Refresh() {
    if (keyField_.empty()) {
        TItemsBinding::Refresh();
        return;
    }
    // Keyed: an open dataset is enough to look for the field, even with no name for it.
    TFDataSet* dataSet = ActiveDataSet();
    // With a key field a closed dataset leaves the view as it is, whereas the plain path calls
    // ShowNoField.
    if (!dataSet)
        return;
    TFField* field = dataSet->FindField(DataField());
    if (!field)
        FieldNotFound(DataField());
    Updating([&] { ShowField(*field); });
}

void TLookupBinding::ShowField(TFField& field) {
    if (keyField_.empty()) {
        TItemsBinding::ShowField(field);
        return;
    }
    const std::string value = field.GetDisplayText();
    int index = -1;
    // Bounded by both counts, as the view's items can be fewer than the keys. Of equal keys the
    // first is selected.
    for (std::size_t i = 0; i < keys_.size() && static_cast<int>(i) < ViewItemCount(); ++i)
        if (keys_[i] == value) {
            index = static_cast<int>(i);
            break;
        }
    SetViewItemIndex(index);
    if (index < 0)
        ClearViewText();
}

TDataControlBinding::TWrite TLookupBinding::WriteField(TFField& field) {
    if (keyField_.empty())
        return TItemsBinding::WriteField(field);
    const int index = ViewItemIndex();
    if (index >= 0 && static_cast<std::size_t>(index) < keys_.size()) {
        // The key is written, not the text shown: with keys "10" and "20" and the second item
        // selected, the field gets "20".
        field.SetAsString(keys_[static_cast<std::size_t>(index)]);
        return TWrite::Stored;
    }
    return Kind() == ComboBox ? TWrite::TellOnly : TWrite::Nothing;
}

// ---- TCheckBinding ----

void TCheckBinding::SetValueChecked(const std::string& value) {
    // Keeps the former list, so a check box is not left without a value to write.
    if (!value.empty())
        valueChecked_ = value;
}

void TCheckBinding::SetValueUnchecked(const std::string& value) {
    if (!value.empty())
        valueUnchecked_ = value;
}

void TCheckBinding::ShowField(TFField& field) {
    const std::string text = field.GetDisplayText();
    bool checked = false;
    for (const std::string& item : SplitItems(valueChecked_))
        if (SameText(item, text)) {
            checked = true;
            break;
        }
    SetViewChecked(checked);
}

TDataControlBinding::TWrite TCheckBinding::WriteField(TFField& field) {
    // Only the first item is written: with the defaults a checked box stores "True", even where
    // the field held "Yes" before. The list has at least one item, so front() is valid.
    field.SetAsString(SplitItems(ViewChecked() ? valueChecked_ : valueUnchecked_).front());
    return TWrite::Stored;
}

// ---- TImageBinding ----

void TImageBinding::ShowField(TFField& field) {
    auto* blob = dynamic_cast<TFBlobField*>(&field);
    if (!blob)
        throw ETarvelUserError(S::kDataControlInvalidCast);
    // The old picture goes first, so it does not stay on the view if reading the content raises.
    SetViewBitmap({});
    SetViewBitmap(blob->Content());
}

TDataControlBinding::TWrite TImageBinding::WriteField(TFField& field) {
    auto* blob = dynamic_cast<TFBlobField*>(&field);
    if (!blob)
        throw ETarvelUserError(S::kDataControlInvalidCast);
    // A local copy of the picture's bytes for the buffer to read from; no picture gives an empty
    // stream.
    QByteArray bitmap = ViewBitmap();
    QBuffer stream(&bitmap);
    stream.open(QIODevice::ReadOnly);
    blob->SaveFromStream(stream);
    return TWrite::Streamed;
}

// ---- TRadioBinding ----

void TRadioBinding::ShowField(TFField& field) {
    const std::string text = field.GetDisplayText();
    int index = -1;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == text) {
            index = static_cast<int>(i);
            break;
        }
    // A text that matches no line gives -1, so no button is selected.
    SetViewItemIndex(index);
}

TDataControlBinding::TWrite TRadioBinding::WriteField(TFField& field) {
    const int index = ViewItemIndex();
    // No selected button (-1) raises as well, before the field is touched.
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
        throw ETarvelUserError(Format(S::kRowIndexError, {std::int64_t{index}}));
    field.SetAsString(values_[static_cast<std::size_t>(index)]);
    return TWrite::Stored;
}

// ---- TNumberBinding ----

void TNumberBinding::ShowField(TFField& field) {
    SetViewValue(static_cast<double>(field.GetAsInteger()));
}

TDataControlBinding::TWrite TNumberBinding::WriteField(TFField& field) {
    const double value = ViewValue();
    // Rounds in the current floating-point mode, by default halves to even: 2.5 is written as 2
    // and 3.5 as 4. Infinity and NaN have no integer and are written as 0.
    field.SetAsInteger(std::isfinite(value) ? static_cast<std::int64_t>(std::nearbyint(value)) : 0);
    return TWrite::Stored;
}

// ---- TDateBinding ----

void TDateBinding::ShowField(TFField& field) {
    const std::string& value = field.ValueText();
    // Only the part before the first comma is tested as a number: "21548,0" gives "21548". Without
    // a comma the whole text is tested.
    const std::string_view days = std::string_view(value).substr(0, value.find(','));
    // A value that names no day shows as the empty date, not as day 0 of the server.
    SetViewDate(value.empty() || !ServerTextToFloat(days) ? 0 : field.GetAsDateTime());
}

TDataControlBinding::TWrite TDateBinding::WriteField(TFField& field) {
    // The field converts the date to the server's day count; the empty date goes through the same
    // way as any other.
    field.SetAsDateTime(ViewDate());
    return TWrite::Stored;
}

} // namespace fenrik
