#pragma once
// Classes as documents of the life cycle: the current class is the class of the selected tree
// node, its stamp is its TimeChanged, a reload reads it again from the server, and read-only means
// the class editor's controls are read-only (or disabled).

#include "documents/DocumentLifeCycle.h"

#include <QPointer>
#include <vector>

class QObject;

namespace fenrik {

class TClassExplorer;

// The class editor's controls that a read-only class makes read-only (or disabled when they have
// no read-only state). The pages, the list views and the member commands register theirs; they
// are switched in one fixed order by their object names, unknown names last.
class TClassReadOnlyControls {
public:
    // A control registered while the class is read-only becomes read-only at once.
    void Register(QObject* control);
    // Switches the registered controls and the pages' own (which the pages keep), in one order.
    void SetReadOnly(bool readOnly, const std::vector<QObject*>& pageControls = {});
    bool ReadOnly() const { return readOnly_; }
    // The registered controls and the pages' ones in the order they are switched (gone ones left
    // out, each once).
    std::vector<QObject*> Controls(const std::vector<QObject*>& pageControls = {}) const;

private:
    std::vector<QPointer<QObject>> controls_;
    bool readOnly_ = false;
};

class TClassDocuments : public TDocumentSite {
public:
    explicit TClassDocuments(TClassExplorer& explorer) : explorer_(explorer) {}

    bool CurrentObject(std::string& name, TDocumentType& type) const override;
    void SetObjectReadOnly(const std::string& name, TDocumentType type, bool readOnly) override;
    TStampForm StampForm() const override { return TStampForm::Horolog; }
    std::string RememberedStamp(const std::string& name, TDocumentType type) const override;
    void RememberStamp(const std::string& name, TDocumentType type, const std::string& stamp) override;
    void ReloadDocument(const std::string& name, TDocumentType type) override;
    std::vector<TDocumentRef> ModifiedDocuments() const override;

private:
    TClassExplorer& explorer_;
};

} // namespace fenrik
