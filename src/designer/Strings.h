#pragma once
// Texts of the designer's core: stored-format literals and messages. Kept in one place so the
// exact spelling is easy to check.

namespace fenrik::designer_strings {

// Design text.
inline constexpr const char* kDesignRootName = "DesignForm";
inline constexpr const char* kDesignRootClass = "TDesignForm";
inline constexpr const char* kDesignFirstLine = "object DesignForm: TDesignForm";
inline constexpr const char* kDefaultLineBreak = "\r\n";

// Parse errors: the class library's form-text messages, "%s on line %d".
inline constexpr const char* kParseError = "%s on line %d";
inline constexpr const char* kIdentifierExpected = "Identifier expected";
inline constexpr const char* kStringExpected = "String expected";
inline constexpr const char* kNumberExpected = "Number expected";
inline constexpr const char* kCharExpected = "'%s' expected";
inline constexpr const char* kInvalidBinary = "Invalid binary value";
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";
inline constexpr const char* kInvalidInteger = "Invalid integer value";
inline constexpr const char* kInvalidString = "Invalid string constant";
inline constexpr const char* kUnterminatedString = "Unterminated string";
inline constexpr const char* kTooDeep = "Design nested too deeply";
inline constexpr const char* kObjectExpected = "'object' expected";

// Model errors.
inline constexpr const char* kInvalidName = "'%s' is not a valid component name";
inline constexpr const char* kDuplicateName = "A component named %s already exists";

// Server wrapper class names.
inline constexpr const char* kServerClassFormat = "%%TM%s";
inline constexpr const char* kPaletteClassFormat = "C%s";
inline constexpr const char* kDisplayNameFormat = "%s: %s";
inline constexpr const char* kFormClassForHelp = "CForm";

} // namespace fenrik::designer_strings

namespace fenrik::designer_strings {

// Palette page captions.
inline constexpr const char* kPageStandard = "Standard";
inline constexpr const char* kPageAdditional = "Additional";
inline constexpr const char* kPageWin32 = "Win32";
inline constexpr const char* kPageReport = "Report";
inline constexpr const char* kPageDataControls = "Data Controls";
inline constexpr const char* kPageDialogs = "Dialogs";
inline constexpr const char* kPageHtml = "HTML";

} // namespace fenrik::designer_strings

namespace fenrik::designer_strings {

// Binary forms: "%s at byte %d", the offset counted from the start of the stored stream.
inline constexpr const char* kBinaryFormError = "%s at byte %d";
inline constexpr const char* kBinaryNoSignature = "Not a binary form";
inline constexpr const char* kBinaryBadHeader = "Invalid form resource header";
inline constexpr const char* kBinaryCutShort = "Form data ends too early";
inline constexpr const char* kBinaryTrailingBytes = "Data after the end of the form";
inline constexpr const char* kBinaryBadValue = "Invalid property value";
inline constexpr const char* kBinaryBadName = "Invalid name";
inline constexpr const char* kBinaryTooDeep = "Design nested too deeply";
inline constexpr const char* kNilIdent = "nil";

} // namespace fenrik::designer_strings
