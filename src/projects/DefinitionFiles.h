#pragma once
// Class and form definition files. The server's export routine copies a class's dictionary entry
// (and for a form its design and report BLOBs, each index with its BLOB) into a carrier BLOB, whose
// bytes are the file; an import writes the file into a carrier and has the routine restore what
// the carrier lists. The file's bytes are the routine's own; nothing here reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace fenrik {

class TMConnect;

// What the form export needs of the class list for each form.
class TDefinitionForms {
public:
    virtual ~TDefinitionForms() = default;
    // The class read whole; raises when the class is not known.
    virtual void LoadFormClass(const std::string& name) = 0;
    // The names of the reports the loaded form's design uses.
    virtual std::vector<std::string> FormReportNames(const std::string& name) = 0;
};

class TDefinitionTransfer {
public:
    explicit TDefinitionTransfer(TMConnect& connection) : cc_(connection) {}

    // The carrier of one file: raises when the server makes none.
    int CreateCarrier();
    // Never raises: it runs while another error is on its way to the user.
    void DeleteCarrier(int blob) noexcept;
    // The carrier's bytes as stored, into the device / from the device.
    void ReadCarrier(int blob, QIODevice& stream);
    void WriteCarrier(int blob, QIODevice& stream);

    // Each class entry in order; the first that fails raises and the rest are not exported.
    void ExportClassesToBlob(int blob, const std::vector<std::string>& names);
    // Per form: its class entry, its design BLOB's index and the BLOB, then per report its index
    // and BLOB. Raises when the form keeps no design BLOB or a report has none.
    void ExportFormToBlob(int blob, const std::vector<std::string>& names, TDefinitionForms& forms);

    // The references the carrier holds, in the order saved.
    std::vector<std::string> ListBlob(int blob);
    // Restores the class's entry; false when the routine refuses.
    bool ImportClassFromBlob(int blob, const std::string& name);
    // Restores the forms: design and report BLOBs go under new numbers first, then the class
    // entries; only then are the BLOBs they replace deleted. On any failure the new BLOBs are
    // deleted, the old ones stay, and the error is raised.
    void ImportFormFromBlob(int blob, const std::vector<std::string>& names);

private:
    void ExportClassEntry(int blob, const std::string& name);
    void ExportBlobIndex(int blob, const std::string& key);
    void ExportBlob(int blob, std::int64_t number);
    // The number the BLOB of the key had where the carrier was filled.
    std::optional<std::int64_t> SavedBlobNumber(int blob, const std::string& key);
    bool RestoreBlob(int blob, std::int64_t saved, int target);

    TMConnect& cc_;
};

// The key of a reference "^G("key")" to the global G, its doubled quotes undone; none for a
// reference of another form.
std::optional<std::string> ReferenceKey(std::string_view reference, std::string_view global);
// The classes whose entries the listed references are, in order.
std::vector<std::string> DefinitionClassNames(const std::vector<std::string>& references);
// The report BLOB keys among the listed references that belong to the forms.
std::vector<std::string> DefinitionReportKeys(const std::vector<std::string>& references,
                                              const std::vector<std::string>& forms);

} // namespace fenrik
