// The form design stored in a class's methods, the older design store in ^BLOB, and deleting a
// class with its design.

#include "classmodel/StoredDesign.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/Blob.h"
#include "serverlink/BlobNames.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <QBuffer>
#include <QByteArray>

#include <optional>

namespace fenrik::classmodel {

TStringList DesignMethodLines(std::string_view design) {
    TStringList lines = SplitLines(design);
    if (lines.empty())
        lines.emplace_back();
    lines.front() = text::kDesignFirstLine;
    for (std::string& line : lines)
        line = Format(text::kDesignLine, {line});
    return lines;
}

void AppendDesignLines(const TCodeLines& code, std::string& design) {
    for (std::string_view line : code) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() != ';')
            continue;
        design.append(trimmed.substr(1));
        design += "\r\n";
    }
}

std::string DesignContinuationName(int n) {
    return Format(text::kDesignContinuationName, {text::kDesignMethodName, n});
}

namespace {

// The BLOB operations live on the socket connection; a model on any other request sink has no
// BLOB store to reach.
TBlobNameOwner DesignOwner(const std::string& className) {
    return {TBlobNameOwner::TKind::ClassDesign, className, {}};
}

TMConnect& BlobConnection(TServerRequests* connection, const std::string& name) {
    auto* cc = dynamic_cast<TMConnect*>(connection);
    if (!cc)
        throw ETarvelUserError(Format(text::kNoBlobConnection, {name}));
    return *cc;
}

// The name the class is known by on the server: the one it was loaded with, before a rename.
const std::string& LoadedName(const TCacheClass& cls) {
    return !cls.OldName.empty() && cls.OldName != cls.Name ? cls.OldName : cls.Name;
}

} // namespace

void TClassServer::ReadDesignBlob(const std::string& name, std::string& stream) {
    const auto n = NamedBlobNumber(server_, name);
    // A name another document claims (a project's picture, a report) holds no design of this class.
    if (!n || !OtherBlobNameOwners(server_, name, DesignOwner(name)).empty())
        return;
    TBlobTransfer blobs(BlobConnection(&server_, name));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // A design that cannot be read must not look like an empty one: saving that would lose it.
    if (blobs.ReadBlob(static_cast<int>(*n), buffer) == -1)
        throw ETarvelUserError(Format(text::kDesignBlobLocked, {name}));
    stream.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void TClassServer::DeleteDesignBlob(const std::string& name) {
    DeleteOwnBlobs(name, DesignOwner(name));
}

void TClassServer::DeleteAllDesignBlobs() {
    const std::string& base = LoadedName(cls_);
    // The class's stored reports: "C.TRVReport.R". Other names that begin with the class name
    // belong to other documents (class "C.X", the pictures of a project named "C").
    const std::string prefix = ReportBlobName(base, std::string());
    std::vector<std::string> keys;
    TServerWalk walk(Format("^BLOB(%s)", {ServerValueLiteral(prefix)}));
    for (std::string key = prefix;
         walk.Take(key = server_.GetValue(Format("$o(^BLOB(%s))", {ServerValueLiteral(key)})));) {
        if (!key.starts_with(prefix))
            break;
        keys.push_back(key);
    }
    for (const std::string& key : keys)
        if (key.size() > prefix.size())
            DeleteOwnBlobs(key, {TBlobNameOwner::TKind::StoredReport, base, key.substr(prefix.size())});
}

void TClassServer::DeleteOwnBlobs(const std::string& name, const TBlobNameOwner& self) {
    if (!OtherBlobNameOwners(server_, name, self).empty())
        return;
    const std::vector<std::int64_t> numbers = BlobNumbersUnder(server_, name);
    if (numbers.empty())
        return;
    TBlobTransfer blobs(BlobConnection(&server_, name));
    // A BLOB another process holds is passed over: it is out of nobody's way.
    for (std::int64_t n : numbers)
        blobs.DeleteBlob(static_cast<int>(n));
}

void TClassServer::DeleteClass(bool withDesign) {
    const std::string& name = LoadedName(cls_);
    // The class goes first: a delete that stops before its BLOBs leaves them behind, never a class
    // without its design.
    server_.Execute(Format("d Delete^%%apiOBJ(%s)", {ServerValueLiteral(name)}));
    if (cls_.HasDesign && withDesign) {
        DeleteAllDesignBlobs();
        DeleteDesignBlob(name);
    }
}

} // namespace fenrik::classmodel

namespace fenrik {

using namespace classmodel;

TCacheMethod& TCacheClass::StoreDesignInMethod(bool split) {
    for (int i = 1; i <= 100; ++i)
        if (IndexOfMethod(DesignContinuationName(i)) >= 0)
            DeleteMethod(DesignContinuationName(i));
    TCacheMethod* method = FindMethod(text::kDesignMethodName);
    if (!method)
        method = &AddMethod(text::kDesignMethodName);
    method->FormalSpec.clear();
    method->Code = DesignMethodLines(Design);
    if (split)
        SplitLongMethod(*method, true);
    return *method;
}

void TCacheClass::SplitLongMethod(TCacheMethod& method, bool ifZeroFirstLine) {
    std::size_t length = 0;
    for (std::string_view line : method.Code)
        length += line.size() + 2;
    if (length <= DesignMethodLimit)
        return;

    const TCodeLines lines = std::move(method.Code);
    method.Code.clear();
    int part = 1;
    std::size_t count = 0;
    TCacheMethod* target = &method;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        target->Code.push_back(lines[i]);
        count += lines[i].size() + 2;
        if (count <= DesignMethodLimit)
            continue;
        target->Code.push_back(text::kDesignQuitLine);
        ++part;
        if (i + 1 == lines.size() || lines[i + 1].empty())
            break;
        TCacheMethod& next = AddMethod(Format(text::kDesignContinuationName, {method.Name, part - 1}));
        next.FormalSpec = method.FormalSpec;
        next.PublicList = text::kDesignPublicList;
        next.Code.clear();
        if (ifZeroFirstLine)
            next.Code.push_back(text::kDesignIfZeroLine);
        target = &next;
        count = 0;
    }
}

void TCacheClass::LoadDesignFromMethods() {
    TCacheMethod* method = FindMethod(text::kDesignMethodName);
    if (!method)
        return;
    std::string design;
    AppendDesignLines(method->Code, design);
    for (int i = 1; i <= MaxDesignContinuations; ++i) {
        TCacheMethod* next = FindMethod(DesignContinuationName(i));
        if (!next)
            break;
        AppendDesignLines(next->Code, design);
    }
    // The design replaces what the stream held: a longer old design must not leave its tail.
    Design = std::move(design);
    HasDesign = true;
}

} // namespace fenrik
