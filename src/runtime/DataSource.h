#pragma once
// The data source between a dataset and whatever follows it (data-aware controls, grids, detail
// datasets): the dataset notifies its source, the source passes each event to its links in order.

#include "runtime/RuntimeComponent.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

namespace fenrik {

class TFDataSet;
class TFDataSource;

// Codes of the events a source passes on, with their numbers.
enum class TDataEvent : int {
    RecordChanged = 1,
    DataSetChanged = 2,
    DataSetScrolled = 3,
    FieldWritten = 5,
    StateChanged = 6,
};

class TFDataLink;
using TDataEventHandler = std::function<void(TFDataLink* Sender, TDataEvent Event, std::intptr_t Info)>;
using TDataLinkEvent = std::function<void(TFDataLink* Sender)>;

// One follower's tie to a source. The follower owns its link (as its parent); a source that is
// freed frees the links still tied to it, and their OnDestroy tells the followers.
class TFDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFDataLink(QObject* owner = nullptr);
    // Leaves the source, then calls OnDestroy; an error the handler raises is dropped.
    ~TFDataLink() override;

    TFDataSource* Source() const { return source_; }
    // Leaves the old source's list and joins the new one's.
    void SetSource(TFDataSource* source);
    // The dataset of the source; none without a source.
    TFDataSet* LinkedDataSet() const;

    TDataEventHandler OnDataEvent;
    TDataLinkEvent OnDestroy;

private:
    friend class TFDataSource;
    QPointer<TFDataSource> source_;
};

class TFDataSource : public TRuntimeComponent {
    Q_OBJECT
public:
    explicit TFDataSource(QObject* owner = nullptr);
    // Frees every link still in the list, the last first.
    ~TFDataSource() override;

    TFDataSet* DataSet() const { return dataSet_; }
    // The dataset notifies the source assigned to it last.
    void SetDataSet(TFDataSet* dataSet);

    // A link is in the list at most once.
    void AddLink(TFDataLink* link);
    void RemoveLink(TFDataLink* link);
    int LinkCount() const { return static_cast<int>(links_.size()); }
    TFDataLink* Links(int i) const;

    void DisableControls() { ++disableCount_; }
    // Counts down; sends nothing.
    void EnableControls();
    int DisableCount() const { return disableCount_; }
    // Nothing while disabled; otherwise each link, in list order, gets the event.
    void NotifyLinks(TDataEvent event, std::intptr_t info);

private:
    QPointer<TFDataSet> dataSet_;
    std::vector<QPointer<TFDataLink>> links_;
    int disableCount_ = 0;
};

} // namespace fenrik
