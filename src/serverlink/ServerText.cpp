/*
 * Builds ObjectScript literals and works out class names that fit the server's version. The
 * version answer is asked through TServerRequests and then passed around as plain text, so the
 * parsers below need no connection. Their major number decides how NormalizeClassName and
 * QualifyClassName treat packages.
 */
#include "serverlink/ServerText.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/Strings.h"
#include "serverlink/ValueLiteral.h"

namespace fenrik {

namespace {
// The parameter is unsigned, so bytes from 128 up count as ordinary text and not as negative
// values below 32.
bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}
} // namespace

std::string ServerValueLiteral(std::string_view value) {
    return ValueLiteral(value, IsControl);
}

// Quoting happens twice: subscript a"b first becomes "a""b", then the whole reference becomes
// "^G(""a""""b"")".
std::string ReferenceLiteral(std::string_view global, std::string_view subscript) {
    return ServerValueLiteral(std::string(global) + "(" + ServerValueLiteral(subscript) + ")");
}

// ---- Server version and class names -----------------------------------------------------------

namespace {
// The major and minor parts of the version word.
std::pair<std::string, std::string> VersionParts(std::string_view versionAnswer) {
    // Pieces count from 0, so piece 3 is the fourth word.
    const TCachePiece words(versionAnswer, ' ');
    const TCachePiece parts(words.GetPiece(3), '.');
    return {parts.GetPiece(0), parts.GetPiece(1)};
}
} // namespace

std::string StatusErrorText(TServerRequests& server, const std::string& statusVar) {
    return server.GetValue(Format("$system.Status.GetErrorText(%s)", {statusVar}));
}

std::string ServerVersionAnswer(TServerRequests& server) {
    return server.ServerVersionText();
}

int ServerMajorVersion(std::string_view versionAnswer) {
    return ServerTextToIntDef(VersionParts(versionAnswer).first, 4);
}

double ServerVersionNumber(std::string_view versionAnswer) {
    const auto [major, minor] = VersionParts(versionAnswer);
    return ServerTextToIntDef(major, 0) + ServerTextToIntDef(minor, 0) / 10.0;
}

// Up to version 3 the package is dropped: "%Library.String" gives "%String". Later versions get
// one added: "%String" gives "%Library.String", "Person" gives "User.Person".
std::string NormalizeClassName(std::string_view name, int majorVersion) {
    if (name.empty())
        return {};
    const bool dotted = name.find('.') != std::string_view::npos;
    if (majorVersion <= 3) {
        if (!dotted)
            return std::string(name);
        std::string shortName = TextAfterLastChar(name, '.');
        return name.front() == '%' ? "%" + shortName : shortName;
    }
    if (dotted)
        return std::string(name);
    if (name.front() == '%')
        return "%Library." + std::string(name.substr(1));
    return "User." + std::string(name);
}

// Unlike NormalizeClassName, this leaves dotted names alone for old versions too.
std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package) {
    if (name.empty())
        return {};
    if (majorVersion <= 3 || name.find('.') != std::string_view::npos)
        return std::string(name);
    if (name.front() == '%')
        return "%Library." + std::string(name.substr(1));
    if (package.empty())
        return "User." + std::string(name);
    return std::string(package) + "." + std::string(name);
}

// ---- User-code markers -------------------------------------------------------------------------

int UserCodeStart(const TCodeLines& lines) {
    // The current marker is sought in all lines first, so it wins even over an old marker standing
    // earlier.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text::kUserCodeBegin)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text::kUserCodeBeginOld)
            return static_cast<int>(i);
    return -1;
}

bool UserCodeIsEmpty(const TCodeLines& lines) {
    const int start = UserCodeStart(lines);
    // The bounds test comes before the access, because the start marker may be the last line.
    return start >= 0 && static_cast<std::size_t>(start) + 1 < lines.size() &&
           lines[start + 1] == text::kUserCodeEnd;
}

} // namespace fenrik
