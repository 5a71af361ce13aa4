#pragma once
// The binary project file: the marker "TRVP", then records up to the end of the file, each a kind
// byte and three length-prefixed byte strings (name, value, data), lengths 32-bit little-endian.
// Names and values are code-page bytes as the model holds them; nothing converts them.
//
// The reader checks every length against the bytes left before it reads or allocates anything,
// so a damaged or hostile file costs no more memory than its own size.

#include "classmodel/FileCodec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace fenrik {

class TBlobTransfer;
class TCacheClass;
class TClassListService;

enum class TSPFRecordType : std::uint8_t {
    Project = 0, // the project global's BLOB content, opaque
    Picture = 3, // the picture file's bytes
    Class = 4,   // the class as CDL text; Value is its description
};

struct TFileItem {
    std::uint8_t Kind = 0;
    std::string Name;
    std::string Value;
    std::string Data;
    bool operator==(const TFileItem&) const = default;
};

// ---- Writing: raise ETarvelUserError when the device refuses bytes --------------------------

void WriteSPFMarker(QIODevice& file);
// The data is written whole; an empty value is a bare length of 0.
void WriteSPFRecord(QIODevice& file, std::uint8_t kind, const std::string& data, const std::string& value,
                    const std::string& name);

// A class of the class list as the project exports need it: loaded (without its super classes)
// when it is only registered; none when the list does not hold it.
TCacheClass* FindLoadedClass(TClassListService& classList, const std::string& name);

struct TSPFExportSource {
    TBlobTransfer& Blobs;         // its connection evaluates the project global's export
    TClassListService& ClassList; // classes are looked up here, loaded when only registered
    std::function<void(int percent)> Progress;
};

// The whole file: marker, the project record, one record per class entry ("name=description";
// a class the list does not hold is skipped), one record per picture name (the BLOB registered
// under "project.picture"; no BLOB gives empty data). A BLOB locked by another process raises:
// an empty record would pass for an empty project or picture on import.
void ExportSPF(QIODevice& file, TSPFExportSource& source, const std::string& projectName,
               const std::vector<std::string>& pictures, const std::vector<std::string>& classes);

// ---- Reading: raise ETarvelUserError "Invalid project file format" -------------------------

// Reads 4 bytes; true when they are the marker.
bool CheckSPFMarker(QIODevice& file);
// Reads one record into the item.
void ReadSPFRecord(QIODevice& file, TFileItem& item);
// Empties items, then reads the whole file into them in file order. A file without a record is
// refused: its first record names the project. On failure items stay empty.
void ReadSPFRecords(QIODevice& file, std::vector<TFileItem>& items);

// The records as a whole file's bytes, for callers that hold the bytes (the import, the fuzz
// target). A failed Read leaves the records as they were.
class TSPFCodec : public classmodel::TFileCodec<std::vector<TFileItem>> {
public:
    bool Read(std::string_view bytes, std::vector<TFileItem>& model) override;
    bool Write(const std::vector<TFileItem>& model, std::string& bytes) override;
    std::string ErrorText() const override { return error_; }

private:
    std::string error_;
};

} // namespace fenrik
