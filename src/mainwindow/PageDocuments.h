#pragma once
// The document object of the project page over the seam the window fills for it.

#include "documents/DocumentPage.h"
#include "frame/DocumentPageSeams.h"

#include <string>

namespace fenrik {

class TProjectDocument : public TDocumentPage {
public:
    explicit TProjectDocument(TProjectPageSeam& project) : project_(project) {}
    void New() override;
    void Save() override { project_.SaveModifiedProject(); }
    void SaveAll() override { project_.SaveModifiedProject(); }
    void Delete() override { project_.DeleteSelectedItem(); }
    void SaveAs(const TChooseSaveName& choose) override;
    // A class or routine node of the project tree.
    bool SelectedDocument(std::string& name, TDocumentType& type) const override;
    // The project's form classes, after the project and they were saved.
    void Compile(TDocumentCompiler& compiler) override;
    bool ExportSelected(TDocumentExports& exports) override {
        exports.ExportProject();
        return true;
    }

private:
    TProjectPageSeam& project_;
};

} // namespace fenrik
