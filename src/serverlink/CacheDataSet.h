#pragma once
// A dataset whose rows come from ObjectScript code run on the server. Each action (select,
// create, update, delete) has its own code; the current row's field values and the values of
// master-dataset fields are handed to it as server variables, and every row the code produces
// arrives as one group of a group fetch, split at a delimiter. Blob fields keep the number of a
// server BLOB in their piece; their content moves through a TBlobStream.

#include "serverlink/DataSetStrings.h"
#include "serverlink/RowSet.h"

#include <QBuffer>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

class TMConnect;

// A list query or server dataset without a usable connection.
class EMListQueryError : public std::runtime_error {
public:
    explicit EMListQueryError(const std::string& message) : std::runtime_error(message) {}
};

// The code of the four actions; each quits with an empty result until set.
class TMQueries {
public:
    static constexpr char kQuitEmpty[] = " q \"\"";
    std::string SelectQuery = kQuitEmpty;
    std::string CreateQuery = kQuitEmpty;
    std::string UpdateQuery = kQuitEmpty;
    std::string DeleteQuery = kQuitEmpty;

    void Assign(const TMQueries& other) { *this = other; }
};

class TMCacheDataSet;

// A value of a master dataset's field handed to this dataset's code as a server variable; a
// change of the master's record refreshes this dataset.
class TMasterField {
public:
    explicit TMasterField(TMCacheDataSet& owner) : owner_(owner) {}
    ~TMasterField();
    TMasterField(const TMasterField&) = delete;
    TMasterField& operator=(const TMasterField&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    std::string FieldName;
    std::string ParamName;

    // The master field's value as server text; raises when the master lacks the field.
    std::string ValueText() const;

private:
    void Unlink();

    TMCacheDataSet& owner_;
    TDataSource* source_ = nullptr;
    int listener_ = 0;
};

class TMasterFields {
public:
    explicit TMasterFields(TMCacheDataSet& owner) : owner_(owner) {}
    TMasterField& Add();
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TMasterField& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }

private:
    TMCacheDataSet& owner_;
    std::vector<std::unique_ptr<TMasterField>> items_;
};

class TBlobStream;

class TMCacheDataSet : public TRowSet {
public:
    enum TQueryAction { qaSelect = 0, qaCreate = 1, qaUpdate = 2, qaDelete = 3 };

    explicit TMCacheDataSet(std::string name = {});
    ~TMCacheDataSet() override;

    TMConnect* CacheConnect() const { return cacheConnect_; }
    void SetCacheConnect(TMConnect* connection) { cacheConnect_ = connection; }
    TMasterFields& MasterFields() { return masterFields_; }
    TMQueries& CacheQueries() { return queries_; }
    void SetCacheQueries(const TMQueries& queries) { queries_.Assign(queries); }
    // Design time: no server work when opening, posting or reading BLOBs.
    bool Designing() const { return designing_; }
    void SetDesigning(bool on) { designing_ = on; }

    // The code an action runs, with the value lines before it (update and delete only).
    std::string BuildQueryCode(TQueryAction action) const;
    // Runs the action's code on the server; the rows arrive through the connection's group reads.
    void ExecuteQueryCode(TQueryAction action);

    // Writes the stream's BLOB number into the blob field's piece of the stream's row.
    void StoreBlobReference(const TBlobStream& stream, std::optional<TBookmark> bookmark);
    std::unique_ptr<QIODevice> CreateBlobStream(TField& field, TBlobStreamMode mode) override;

    // Adding a whole record in one call is not offered: it only says so.
    void AppendRecord(const std::vector<std::optional<TFieldValue>>& values) override;

protected:
    // Runs the code with the group reads going to onRow; the previous handler is put back after.
    void RunWithRows(TQueryAction action, std::function<void(const std::string&)> onRow);
    void InternalPost() override;
    void InternalCancelInsert() override;

private:
    TMConnect* cacheConnect_ = nullptr;
    TMQueries queries_;
    TMasterFields masterFields_{*this};
    bool designing_ = false;
};

// The content of a blob field, held in memory. Once written, Commit (or the destructor) creates
// the field's BLOB when it has none yet, stores its number in the row and writes the content.
class TBlobStream : public QBuffer {
public:
    TBlobStream(TMCacheDataSet* dataSet, TField* field, std::optional<TBookmark> bookmark, int blobNumber,
                TBlobStreamMode mode);
    // Commits; a failure there is shown to the user, since it cannot be raised from here.
    ~TBlobStream() override;

    // The BLOB kind of a field type: "Memo", "Bitmap", "FmtMemo", "Ole" or "Blob".
    static const char* KindName(TFieldType type);

    int BlobNumber() const { return blobNumber_; }
    TField* Field() const { return field_; }
    std::optional<TBookmark> RowBookmark() const { return bookmark_; }
    TBlobStreamMode Mode() const { return mode_; }
    bool Written() const { return written_; }
    // Reads the BLOB into the stream without marking it written. The data set must outlive the
    // stream, as a field's stream lives only while the field is being read or written.
    void Load();
    // Writes to the server when due (see above); a second call does nothing.
    void Commit();

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    TMCacheDataSet* dataSet_;
    TField* field_;
    std::optional<TBookmark> bookmark_;
    int blobNumber_;
    TBlobStreamMode mode_;
    bool written_ = false;
    bool committed_ = false;
};

} // namespace fenrik
