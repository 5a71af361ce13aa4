#pragma once
// CDL text: a class model as the class's file format outside the server. The binary project file
// and the class export store it, the CDL reader reads it back, and the member blocks alone are
// what the class editor puts on the clipboard.
//
// The writer reads the model and changes nothing. Its output is a list of lines; a value of
// several lines is one entry that holds its line breaks, so the list written out line by line shows
// each of them as a line of the text. One tab per level of nesting.

#include "classmodel/CacheClass.h"
#include "classmodel/FileCodec.h"

#include <functional>
#include <string>
#include <string_view>

namespace fenrik::classmodel {

class TCDLWriter {
public:
    // majorVersion and versionEx are the server versions the text is written for: they decide the
    // keywords written and how storage types are compared.
    TCDLWriter(const TCacheClass& cls, int majorVersion, double versionEx)
        : c_(cls), major_(majorVersion), versionEx_(versionEx) {}

    // The whole class. With oldStyleDesign, the design stream follows the class as a form
    // resource block; raises ETarvelUserError naming the class when the stream holds no design the
    // program can read, and adds nothing then.
    void WriteClass(TStringList& list, bool oldStyleDesign) const;

    // One block each, at a level of nesting, preceded by an empty line.
    void Method(TStringList& list, int level, const TCacheMethod& m) const;
    void Parameter(TStringList& list, int level, const TCacheParameter& p) const;
    void Property(TStringList& list, int level, const TCacheProperty& p) const;
    void Query(TStringList& list, int level, const TCacheQuery& q) const;
    void ForeignKey(TStringList& list, int level, const TForeignKey& k) const;
    void Index(TStringList& list, int level, const TCacheIndex& x) const;
    void Trigger(TStringList& list, int level, const TCacheTrigger& t) const;
    void Storage(TStringList& list, int level, const TStorageDefinition& s) const;

private:
    void StorageBody(TStringList& list, int level, const TStorageDefinition& s) const;
    void SqlBlock(TStringList& list, int level, const TSQLDefinition& sql) const;
    void Map(TStringList& list, int level, const TSQLMapDefinition& map) const;
    void DesignBlock(TStringList& list) const;

    const TCacheClass& c_;
    int major_;
    double versionEx_;
};

// The CDL text of a class as a file: every line followed by a carriage return and a line feed.
// Reading goes through the CDL reader (CdlReader.h) unless another reader is handed in.
class TCDLCodec : public TFileCodec<TCacheClass> {
public:
    using TReader = std::function<bool(std::string_view bytes, TCacheClass& model, std::string& error)>;

    TCDLCodec();
    explicit TCDLCodec(TReader reader) : reader_(std::move(reader)) {}

    bool Read(std::string_view bytes, TCacheClass& model) override;
    // Written with the versions the model carries; the model is not asked anything of the server.
    bool Write(const TCacheClass& model, std::string& bytes) override;
    std::string ErrorText() const override { return error_; }

private:
    TReader reader_;
    std::string error_;
};

// Major version the model carries: its own when known, else the one of its extended version.
int CarriedMajorVersion(const TCacheClass& cls);

} // namespace fenrik::classmodel
