#include "serverlink/CacheCSP.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/Connection.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/Strings.h"

#include <cstdint>

namespace fenrik {

namespace {

// Non-zero integer answers are "yes"; anything else, numbers or not, is "no".
bool IsTrue(std::string_view s) {
    return ServerTextToInteger(s).value_or(0) != 0;
}

// The server variable that holds the %File object of the file being read or written.
constexpr char kVar[] = "cspage";

// Runs the two close commands; after an earlier failure their own failures are not reported.
void CloseFile(TServerRequests& cc, bool quietly) {
    const std::string close = Format("d %s.Close()", {kVar});
    const std::string release = Format("d %s.%%Close()", {kVar});
    try {
        cc.Execute(close);
    } catch (...) {
        if (!quietly) {
            try {
                cc.Execute(release);
            } catch (...) {
            }
            throw;
        }
    }
    try {
        cc.Execute(release);
    } catch (...) {
        if (!quietly)
            throw;
    }
}

void OpenFileObject(TServerRequests& cc, const std::string& fileName) {
    cc.Execute(Format("n %s", {kVar}));
    cc.Execute(Format("s %s=##class(%%File).%%New(%s)", {kVar, ServerValueLiteral(fileName)}));
}

} // namespace

bool CSPDirectoryExists(const std::string& serverFileName, TServerRequests& connection) {
    return connection.GetValue(
               Format("##class(%%File).DirectoryExists(%s)", {ServerValueLiteral(serverFileName)})) == "1";
}

std::string CSPFileCaption(std::string_view serverFileName) {
    const std::size_t at = serverFileName.find_last_of("\\/:");
    return std::string(at == std::string_view::npos ? serverFileName : serverFileName.substr(at + 1));
}

namespace {

std::string ProjectClass(TMConnect& connection) {
    return NormalizeClassName(text::kProjectClass, connection.GetServerVersion());
}

std::vector<std::string> NonEmptyItems(const std::string& list) {
    std::vector<std::string> out;
    TCacheList::Walk(list, [&](const TListElement& e) {
        std::string item = e.Text();
        if (!item.empty())
            out.push_back(std::move(item));
        return true;
    });
    return out;
}

} // namespace

std::string TCacheCSP::GetFileNameByUrl(TMConnect& connection, const std::string& address) {
    return GetFileNameByUrl(connection, connection.GetServerVersion(), address);
}

std::string TCacheCSP::GetFileNameByUrl(TServerRequests& connection, int majorVersion,
                                        const std::string& address) {
    return connection.GetValue(
        Format("##class(%s).GetFileNameByUrl(%s)",
               {NormalizeClassName(text::kProjectClass, majorVersion), ServerValueLiteral(address)}));
}

std::string TCacheCSP::ServerFileName(TMConnect& connection, const std::string& address) {
    std::string name = GetFileNameByUrl(connection, address);
    return name.empty() ? address : name;
}

std::vector<std::string> TCacheCSP::GetCSPApplications(TMConnect& connection) {
    return NonEmptyItems(
        connection.GetValue(Format("##class(%s).GetCSPApplications()", {ProjectClass(connection)})));
}

std::vector<std::string> TCacheCSP::GetCSPFiles(TMConnect& connection, const std::string& address) {
    return NonEmptyItems(connection.GetValue(
        Format("##class(%s).GetCSPFiles(%s)", {ProjectClass(connection), ServerValueLiteral(address)})));
}

std::string TCacheCSP::ReadFile(TServerRequests& connection, const std::string& fileName) {
    if (fileName.empty())
        return {};
    std::string out;
    try {
        OpenFileObject(connection, fileName);
        if (IsTrue(connection.GetValue(Format("%s.Exists(%s)", {kVar, ServerValueLiteral(fileName)})))) {
            connection.Execute(Format("d %s.Open(\"R\")", {kVar}));
            const std::string atEnd = Format("%s.AtEnd", {kVar});
            const std::string read = Format("%s.Read(%d)", {kVar, std::int64_t{PieceSize}});
            // A full piece is part of a longer line; a shorter one is a whole line, its end
            // taken by the server.
            while (connection.GetValue(atEnd) == "0") {
                const std::string piece = connection.GetValue(read);
                out += piece;
                if (piece.size() < static_cast<std::size_t>(PieceSize))
                    out += "\r\n";
            }
        }
    } catch (...) {
        CloseFile(connection, true);
        throw;
    }
    CloseFile(connection, false);
    return out;
}

namespace {

// The file is written under this name beside its own and renamed over it once closed cleanly.
constexpr char kPartialSuffix[] = ".partial";
// The piece being written, handed over by a set request: the text's bytes never become code.
constexpr char kPieceVar[] = "csppiece";

// Writes the whole text into the file, created or emptied first; the reason it could not, or empty.
std::string WriteWhole(TServerRequests& connection, const std::string& fileName,
                       const std::string& fileText) {
    std::string failure;
    try {
        OpenFileObject(connection, fileName);
        // Open answers 1 on success, and the error text of Write's status is empty when the write
        // succeeded.
        if (!IsTrue(connection.GetValue(Format("%s.Open(\"WN\")", {kVar}))))
            failure = Format(text::kFileNotOpened, {fileName});
        const std::string write = Format("$System.Status.GetErrorText(%s.Write(%s))", {kVar, kPieceVar});
        for (std::size_t at = 0; failure.empty() && at < fileText.size(); at += TCacheCSP::PieceSize) {
            connection.SetValue(kPieceVar, fileText.substr(at, TCacheCSP::PieceSize));
            failure = connection.GetValue(write);
        }
    } catch (const EMConnectError& e) {
        failure = e.what();
    } catch (const ETarvelUserError& e) {
        failure = e.what();
    }
    try {
        CloseFile(connection, !failure.empty());
        connection.Kill(kPieceVar);
    } catch (const EMConnectError& e) {
        failure = e.what();
    } catch (const ETarvelUserError& e) {
        failure = e.what();
    }
    return failure;
}

} // namespace

bool TCacheCSP::WriteFile(TServerRequests& connection, const std::string& fileName,
                          const std::string& fileText, std::string* errorText) {
    if (errorText)
        errorText->clear();
    if (fileName.empty())
        return false;
    // Written beside the file and renamed over it: a write that stops half-way leaves the file as
    // it was.
    const std::string partial = fileName + kPartialSuffix;
    std::string failure = WriteWhole(connection, partial, fileText);
    try {
        if (failure.empty() &&
            connection.GetValue(Format("##class(%%File).Rename(%s,%s)",
                                       {ServerValueLiteral(partial), ServerValueLiteral(fileName)})) != "1")
            failure = Format(text::kFileNotReplaced, {fileName});
    } catch (const EMConnectError& e) {
        failure = e.what();
    } catch (const ETarvelUserError& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        try {
            connection.GetValue(Format("##class(%%File).Delete(%s)", {ServerValueLiteral(partial)}));
        } catch (...) {
            // The write's own failure is the one to report.
        }
    }
    if (errorText)
        *errorText = failure;
    return failure.empty();
}

} // namespace fenrik
