#pragma once
// The wrappers of string lists: TMStrings drives a list someone else owns (a control's lines),
// TMStringList a list of its own until another is attached. Besides the list's own methods they
// move the whole list to and from a server stream object, in pieces through two server variables,
// and to and from a BLOB by number.

#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/LineList.h"

#include <QPointer>

namespace fenrik {

class TMStrings : public TMComponent {
    Q_OBJECT
    Q_PROPERTY(int Capacity READ Capacity WRITE SetCapacity)
    Q_PROPERTY(QByteArray CommaText READ CommaTextBytes WRITE SetCommaTextBytes)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QByteArray Text READ TextBytes WRITE SetTextBytes)
    Q_PROPERTY(QByteArray Strings READ TextBytes WRITE SetTextBytes)
public:
    // The server variables of the stream transfers, and the size of one piece.
    static constexpr char kStreamVar[] = "TmpVarName";
    static constexpr char kPieceVar[] = "TmpVarName22";
    static constexpr int kPieceSize = 16384;

    explicit TMStrings(QObject* owner = nullptr);
    ~TMStrings() override;

    TLineList* Lines() const { return lines_.data(); }
    bool Attached() const { return attached_; }

    void CallMethod(const std::string& MethodName, std::string& Args, std::string& Result) override;
    // The slot after CallMethod: the list becomes the wrapped one, then HookEvents.
    virtual void Attach(TLineList* list);
    void Assign(QObject* source) override;

    int Capacity() const { return lines_ ? lines_->Capacity() : 0; }
    void SetCapacity(int value);
    int Count() const { return lines_ ? lines_->Count() : 0; }

    // The transfers, by the text of a server stream reference (a reference number).
    void LoadFromStream(const std::string& reference);
    void SaveToStream(const std::string& reference);
    void LoadFromBlob(int number);
    void SaveToBlob(int number);

    // The wrapped list; raises ETarvelUserError when there is none.
    TLineList& RequireLines() const;

protected:
    QPointer<TLineList> lines_;
    bool attached_ = false;

private:
    QByteArray CommaTextBytes() const;
    void SetCommaTextBytes(const QByteArray& value);
    QByteArray TextBytes() const;
    void SetTextBytes(const QByteArray& value);
    TMConnect& RequireConnection() const;
};

class TMStringList : public TMStrings {
    Q_OBJECT
public:
    explicit TMStringList(QObject* owner = nullptr);
    ~TMStringList() override;

    // Kept for the host; never called.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    void Attach(TLineList* list) override;
    void HookEvents() override;
};

} // namespace fenrik
