#pragma once
// Small routines every part of the program uses: ObjectScript literals, class names by server
// version, $HOROLOG dates, wildcard masks and regular expressions, routine storage, message
// boxes, hex dumps and name buffers. Texts are byte strings in the program's code page.

#include "platform/Errors.h"
#include "platform/UserDialogs.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QIODevice;
class QObject;

namespace fenrik {

class TServerRequests;

// ---- Formatting --------------------------------------------------------------------------------

using TFormatArg = std::variant<std::string, std::int64_t>;

// Fills "%s" with a text and "%d" with a number, in order; "%%" is one percent sign. A
// directive that does not fit its argument, or a missing argument, raises std::invalid_argument.
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args);

// How numbers and dates are shown to the user (the user's locale on the original platform).
// The date and time formats use the pattern letters of QDate and QTime ("dd.MM.yyyy", "HH:mm:ss").
struct TFormatSettings {
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongTimeFormat = "h:mm:ss AP";
    int CurrencyDecimals = 2;
};
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// ---- Case and blanks ---------------------------------------------------------------------------

// Case by the letters of the code page, Latin and Cyrillic: the one rule for every
// case-insensitive comparison of names and texts in the program.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// The text without the blanks and control characters (codes up to 32) at either end; a view
// into text, so text must outlive it.
std::string_view Trim(std::string_view text);

// ---- Texts and quoting -------------------------------------------------------------------------

// The body of an ObjectScript string literal: every double quote doubled. The only way a value
// is placed between double quotes in server text.
std::string DoubleQuotes(std::string_view text);
// The literal expression of a value in ObjectScript code: quoted text with inner quotes doubled,
// control characters as $C(..) joined with "_", so no value can end a line or a string early.
std::string ServerValueLiteral(std::string_view value);
// The reference to one node of a global, itself as a literal (a routine that takes a reference in
// a string gets it so): the literal of "^G(<literal of subscript>)".
std::string ReferenceLiteral(std::string_view global, std::string_view subscript);
// Every pair of double quotes becomes one; a lone double quote is dropped.
std::string UndoubleQuotes(std::string_view text);
// The lines of a text as a string list takes them: a line ends at a carriage return, a line
// feed or the pair; a break at the very end starts no further line.
std::vector<std::string> SplitLines(std::string_view text);
// The lines joined with a carriage return and a line feed between them.
std::string JoinLines(const std::vector<std::string>& lines);
// Every occurrence of oldText, left to right, without rescanning inserted text.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
std::string ReplaceChar(std::string_view text, char from, char to);
std::string RepeatChar(char c, int n);
std::string TextAfterLastChar(std::string_view text, char c);
std::string RemoveExtension(std::string_view text);
std::string ExtractPackageName(std::string_view name);
void CutAtComma(std::string& text);
// The file-name part of a path; both "/" and "\" end a folder.
std::string FileNameOnly(std::string_view path);
// One value of JoinNames: a text, or nothing (which adds no text but still gets a separator).
using TJoinValue = std::optional<std::string>;
// Joins with "." when mode is below 4 (the server's major version), with ":" otherwise.
std::string JoinNames(std::initializer_list<TJoinValue> parts, int mode);
std::string JoinNames(const std::vector<TJoinValue>& parts, int mode);
// With the flag, puts the thousand separator into the integer part of a number text.
std::string FormatThousands(std::string_view number, bool separators);
inline int MinInt(int a, int b) {
    return a < b ? a : b;
}

// The one reading of a number text, from the server, a file, a setting or the user: blanks
// around it, one optional sign ("+-1" is no number) and "." as the decimal point in every
// locale; none for anything else (an integer must also fit 64 bits, a float must be finite).
std::optional<double> ServerTextToFloat(std::string_view text);
std::optional<std::int64_t> ServerTextToInteger(std::string_view text);
// ServerTextToInteger when the value fits an int, else fallback.
int ServerTextToIntDef(std::string_view text, int fallback);

// A number as decimal digits: the significant digits of a magnitude rounded to `digits` places
// (exactly that many) and the exponent of the first, value = D1.D2D3... x 10^Exponent.
struct TDecimalDigits {
    std::string Digits;
    int Exponent = 0;
};
TDecimalDigits DecimalDigits(double magnitude, int digits);
// The class library's general format with `precision` significant digits: fixed notation when the
// rounded value's exponent is from -5 to precision - 1, scientific ("1.5E-6", "2E20") outside; no
// trailing zeros; "0" for zero. The $LIST codec and the design text both write floats this way.
std::string FloatToGeneralText(double value, int precision);

// ---- Server version and class names -----------------------------------------------------------

// The server's text of a %Status value held in the variable (empty for success).
std::string StatusErrorText(TServerRequests& server, const std::string& statusVar);
// Asks the server's version function; its answer is read by the two below.
std::string ServerVersionAnswer(TServerRequests& server);
// From the answer of the server's version function: its fourth blank-separated word holds
// major "." minor. The major number, 4 when it is no number.
int ServerMajorVersion(std::string_view versionAnswer);
// Major plus minor tenths ("5.2" gives 5.2); a part that is no number counts 0.
double ServerVersionNumber(std::string_view versionAnswer);

std::string NormalizeClassName(std::string_view name, int majorVersion);
std::string QualifyClassName(std::string_view name, int majorVersion, std::string_view package);

// ---- Dates -------------------------------------------------------------------------------------

// Days since 30 December 1899 plus the fraction of the day, linear on both sides of day 0.
using TDateTime = double;
inline constexpr int HorologDayOffset = 21548; // $HOROLOG day of 30 December 1899

TDateTime HorologPartsToDateTime(std::string_view days, std::string_view seconds);
TDateTime HorologToDateTime(std::string_view horolog);
// "days,seconds"; a time that rounds to midnight counts to the next day, never 86400 seconds.
std::string DateTimeToHorolog(TDateTime value);

// ---- Masks and searches ------------------------------------------------------------------------

bool MatchesMask(std::string_view text, std::string_view mask, bool caseSensitive, char many = '*',
                 char one = '?');
bool ListHasPrefix(const std::vector<std::string>& list, std::string_view text);

// Modifier bits of a regular expression.
enum TRegExprModifier : unsigned {
    remI = 1u << 0, // case-insensitive
    remR = 1u << 1, // Russian ranges (always on: texts are matched as Unicode)
    remS = 1u << 2, // "." matches line ends too
    remG = 1u << 3, // greedy; without it every quantifier is lazy
    remM = 1u << 4, // "^" and "$" match at line ends
    remX = 1u << 5, // extended syntax: blanks and comments in the pattern
};

struct TRegExpResult {
    int Position = 0; // 1-based position of the first character
    int Length = 0;
    std::string Text;
};

class TRegExpResultList {
public:
    void Add(const TRegExpResult& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    std::optional<TRegExpResult> GetItem(int i) const;

private:
    std::vector<TRegExpResult> items_;
};

// Raises ETarvelUserError for a pattern that does not compile.
bool RegExprMatches(std::string_view text, std::string_view expression, unsigned flags);
bool RegExprMatchList(std::string_view text, std::string_view expression, TRegExpResultList* list,
                      unsigned flags);

// ---- Server routines ---------------------------------------------------------------------------

struct TRoutineType {
    int DocType = 0;    // 2 include, 3 intermediate, 4 macro, 5 Basic; 0 unknown
    std::string Global; // the routine global without "^"
    int ImageIndex = -1;
    int SelectedIndex = -1;
};

// By the extension, compared exactly (".INC", ".INT", ".BAS", ".MAC").
TRoutineType RoutineTypeByExt(std::string_view routineName);
// Appends the routine's lines (tabs read as blanks) and returns their number.
int LoadRoutineText(TServerRequests& connection, const std::string& routineName,
                    std::vector<std::string>& lines);
// The same lines as LoadRoutineText in a fixed number of requests plus one per 30,000 characters:
// the server gathers them into $LIST chunks that are read one request each. Raises
// ETarvelUserError for a name that is no routine name, before anything is sent.
int LoadRoutineTextInChunks(TServerRequests& connection, const std::string& routineName,
                            std::vector<std::string>& lines);

// ---- Messages, files and the interface ---------------------------------------------------------

TModalResult ShowMessageDlg(const std::string& text, unsigned buttons, TMsgDlgType type,
                            const std::string& caption = {});

// The platform's input/output error.
class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::string& message, int code) : std::runtime_error(message), ErrorCode(code) {}
    int ErrorCode;
};

// Appends the line and CR LF to the file (a local path), creating it when missing.
void AppendLineToFile(const std::string& fileName, const std::string& line);

// Opens a file or address (UTF-8, like every local path) with the desktop's default application. The program
// installs the desktop implementation; without one nothing is opened and false is returned.
class TDocumentOpener {
public:
    virtual ~TDocumentOpener() = default;
    virtual bool Open(const std::string& fileNameOrAddress) = 0;
};
void SetDocumentOpener(TDocumentOpener* opener);
bool OpenDocument(const std::string& fileNameOrAddress);

// The program's version block as "Key=Value" lines; false when the program declares no version.
bool GetVersionInfo(std::vector<std::string>& list);

// Sets the "enabled" property of each object; null entries are skipped; stops at the first
// object without such a property.
void SetControlsEnabled(std::initializer_list<QObject*> objects, bool value);
// Sets "readOnly" where the object has it, otherwise "enabled" to the opposite.
void SetControlsReadOnly(std::initializer_list<QObject*> objects, bool value);

// A monotonic millisecond tick count.
std::int64_t GetTicks();
std::string TickCountText();

// ---- Hex dumps ---------------------------------------------------------------------------------

std::string ByteToHex(std::uint8_t b);
// Two hex digits; lower case is read too, any other character counts as 0.
std::uint8_t HexToByte(std::string_view twoDigits);
// Writes the device's bytes from its start as hex pairs; a new line whenever the current one
// reaches width characters; the last line is always added, also when empty.
void StreamToHexLines(QIODevice& stream, std::vector<std::string>& lines, int width);
// Writes, from the device's start, one byte per whole digit pair of each line.
void HexLinesToStream(QIODevice& stream, const std::vector<std::string>& lines);

// ---- Name buffers ------------------------------------------------------------------------------

// The record data of list and tree items: 64 bytes holding a name.
using TNameBuffer = std::array<char, 64>;
// Longer texts keep their first 64 bytes.
void FillNameBuffer(TNameBuffer& buffer, std::string_view text);
TNameBuffer* AllocNameBuffer(std::string_view text);
std::string NameBufferText(const TNameBuffer* buffer);
void FreeNameBuffer(TNameBuffer* buffer);

// ---- User-code markers of generated methods ----------------------------------------------------

int UserCodeStart(const std::vector<std::string>& lines);
// True when the end marker directly follows the start marker; false without a start marker.
bool UserCodeIsEmpty(const std::vector<std::string>& lines);

} // namespace fenrik
