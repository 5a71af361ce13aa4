#pragma once
// The texts of the designer's core: messages shown to the user and the names and lines of the
// design text, each written once here and used letter for letter.

namespace fenrik::text {

// Design text.
inline constexpr char kDesignRootName[] = "DesignForm";
inline constexpr char kDesignRootClass[] = "TDesignForm";
inline constexpr char kDefaultLineBreak[] = "\r\n";

// Parse errors: the class library's form-text messages, "%s on line %d".
inline constexpr char kParseError[] = "%s on line %d";
inline constexpr char kIdentifierExpected[] = "Identifier expected";
inline constexpr char kStringExpected[] = "String expected";
inline constexpr char kNumberExpected[] = "Number expected";
inline constexpr char kCharExpected[] = "'%s' expected";
inline constexpr char kInvalidBinary[] = "Invalid binary value";
inline constexpr char kInvalidPropertyValue[] = "Invalid property value";
inline constexpr char kParseInvalidInteger[] = "Invalid integer value";
inline constexpr char kInvalidString[] = "Invalid string constant";
inline constexpr char kUnterminatedString[] = "Unterminated string";
inline constexpr char kTooDeep[] = "Design nested too deeply";
inline constexpr char kObjectExpected[] = "'object' expected";

// Binary forms: "%s at byte %d", the offset counted from the start of the stored stream. A bad
// value and too deep a nesting read as in the design text.
inline constexpr char kBinaryFormError[] = "%s at byte %d";
inline constexpr char kBinaryNoSignature[] = "Not a binary form";
inline constexpr char kBinaryBadHeader[] = "Invalid form resource header";
inline constexpr char kBinaryCutShort[] = "Form data ends too early";
inline constexpr char kBinaryTrailingBytes[] = "Data after the end of the form";
inline constexpr char kBinaryBadName[] = "Invalid name";
inline constexpr char kNilIdent[] = "nil";

// Model errors.
inline constexpr char kInvalidName[] = "'%s' is not a valid component name";
inline constexpr char kDuplicateName[] = "A component named %s already exists";

// Server wrapper class names.
inline constexpr char kServerClassFormat[] = "%%TM%s";
inline constexpr char kPaletteClassFormat[] = "C%s";
inline constexpr char kDisplayNameFormat[] = "%s: %s";
inline constexpr char kFormClassForHelp[] = "CForm";

// Palette page captions.
inline constexpr char kPageStandard[] = "Standard";
inline constexpr char kPageAdditional[] = "Additional";
inline constexpr char kPageWin32[] = "Win32";
inline constexpr char kPageReport[] = "Report";
inline constexpr char kPageDataControls[] = "Data Controls";
inline constexpr char kPageDialogs[] = "Dialogs";
inline constexpr char kPageHtml[] = "HTML";

// Event-handler methods, as stored ("%%" is one percent sign).
inline constexpr char kHandlerFormalSpec[] = "Args:%String";
inline constexpr char kWebHandlerFormalSpec[] = "args...";
inline constexpr char kWebHandlerLine[] = "   ";
inline constexpr char kHandlerArgsFormat[] = " ; Args format: $lb(%s)";
inline constexpr char kHandlerNew[] = " n %s";
inline constexpr char kHandlerObjectParam[] = " s %s=##class(%%TMPersistent).GetObjOref($lg(Args,%d))";
inline constexpr char kHandlerParam[] = " s %s=$lg(Args,%d)";
inline constexpr char kHandlerArgsBack[] = " s Args=$lb(%s)";
inline constexpr char kHandlerQuit[] = " q";
inline constexpr char kObjectParamType[] = "TObject";

} // namespace fenrik::text
