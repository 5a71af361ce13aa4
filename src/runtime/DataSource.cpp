/*
 * Ties sources to their links and passes dataset events on to the links' handlers. A link and its
 * source point at each other, and AddLink, RemoveLink and the source's destructor change both
 * sides together. The pointers are guarded and turn null when their object is freed.
 */
#include "runtime/DataSource.h"

#include "runtime/EventDataSet.h"

#include <algorithm>

namespace fenrik {

// ---- TFDataLink ----

TFDataLink::TFDataLink(QObject* owner) : QObject(owner) {}

TFDataLink::~TFDataLink() {
    // Done before OnDestroy, so the handler finds the link already without a source.
    SetSource(nullptr);
    if (OnDestroy) {
        // An exception that left a destructor would end the program.
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
}

void TFDataLink::SetSource(TFDataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        source_->RemoveLink(this);
    if (source)
        source->AddLink(this);
}

TFDataSet* TFDataLink::LinkedDataSet() const {
    return source_ ? source_->DataSet() : nullptr;
}

// ---- TFDataSource ----

TFDataSource::TFDataSource(QObject* owner) : TRuntimeComponent(owner) {}

TFDataSource::~TFDataSource() {
    BeginDestroy();
    // The list is tested afresh each round because an OnDestroy handler may free other links.
    while (!links_.empty()) {
        QPointer<TFDataLink> link = links_.back();
        links_.pop_back();
        if (link) {
            // With the source cleared, the link's destructor does not call back into RemoveLink.
            link->source_ = nullptr;
            delete link.data();
        }
    }
    SetDataSet(nullptr);
}

void TFDataSource::SetDataSet(TFDataSet* dataSet) {
    if (dataSet_ == dataSet)
        return;
    // Another source may have taken the old dataset since; that one stays its source.
    if (dataSet_ && dataSet_->LinkedSource() == this)
        dataSet_->SetLinkedSource(nullptr);
    dataSet_ = dataSet;
    if (dataSet)
        dataSet->SetLinkedSource(this);
}

void TFDataSource::AddLink(TFDataLink* link) {
    if (!link || std::find(links_.begin(), links_.end(), link) != links_.end())
        return;
    // Moving a link takes it off the other source's list first, so it never gets events from two
    // sources.
    if (link->source_ && link->source_ != this)
        link->source_->RemoveLink(link);
    links_.emplace_back(link);
    link->source_ = this;
}

void TFDataSource::RemoveLink(TFDataLink* link) {
    auto it = std::find(links_.begin(), links_.end(), link);
    if (it == links_.end())
        return;
    links_.erase(it);
    if (link->source_ == this)
        link->source_ = nullptr;
}

TFDataLink* TFDataSource::Links(int i) const {
    return i >= 0 && i < LinkCount() ? links_[static_cast<std::size_t>(i)].data() : nullptr;
}

void TFDataSource::EnableControls() {
    // Calls nest: two DisableControls need two EnableControls. A surplus call is ignored, which
    // keeps the count from going below zero.
    if (disableCount_ > 0)
        --disableCount_;
}

void TFDataSource::NotifyLinks(TDataEvent event, std::intptr_t info) {
    // Tested once per event, so a handler that disables controls does not stop the round under
    // way.
    if (disableCount_ > 0)
        return;
    // A handler may free or add links; each link that was in the list and still is gets the event.
    const std::vector<QPointer<TFDataLink>> links = links_;
    for (const QPointer<TFDataLink>& link : links) {
        if (!link || link->source_ != this)
            continue;
        if (link->OnDataEvent)
            link->OnDataEvent(link.data(), event, info);
    }
}

} // namespace fenrik
