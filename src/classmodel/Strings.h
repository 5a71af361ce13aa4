#pragma once
// The texts of the class model: messages shown to the user and the names, values and lines of
// stored formats (the dictionary's values, the design kept in methods, CDL), each written once
// here and used letter for letter. The commands sent to the server stand beside the function
// that sends each.

namespace fenrik::text {

// Collection texts of a property, in kind order.
inline constexpr char kCollectionArray[] = "array";
inline constexpr char kCollectionBinaryStream[] = "binarystream";
inline constexpr char kCollectionCharacterStream[] = "characterstream";
inline constexpr char kCollectionList[] = "list";

// Defaults of a new class and its members.
inline constexpr char kDefaultSqlCategory[] = "STRING";
inline constexpr char kDefaultOdbcType[] = "VARCHAR";
inline constexpr char kDefaultClientDataType[] = "VARCHAR";
inline constexpr char kDefaultLanguage[] = "cache";
inline constexpr char kDefaultCodeMode[] = "code";
inline constexpr char kDefaultSoapBindingStyle[] = "document";
inline constexpr char kDefaultSoapBodyUse[] = "literal";
inline constexpr char kDefaultProjectionType[] = "%Projection.Java";

// Class types of the newer dictionary, and the classes that stand for a type on older servers.
inline constexpr char kClassTypeSerial[] = "serial";
inline constexpr char kClassTypePersistent[] = "persistent";
inline constexpr char kClassTypeDatatype[] = "datatype";
inline constexpr char kClassTypeView[] = "view";
inline constexpr char kClassPersistent[] = "%Library.Persistent";
inline constexpr char kClassSerialObject[] = "%Library.SerialObject";

// The design kept in the methods DesignDefinition, DesignDefinition1 ...
inline constexpr char kDesignMethodName[] = "DesignDefinition";
inline constexpr char kDesignContinuationName[] = "%s%d";
inline constexpr char kDesignFirstLine[] = "object DesignForm: TDesignForm";
inline constexpr char kDesignLine[] = " ;%s";
inline constexpr char kDesignIfZeroLine[] = " #if 0";
inline constexpr char kDesignQuitLine[] = " q";
inline constexpr char kDesignPublicList[] = "MApplication";

// Messages.
inline constexpr char kLoadingClass[] = "Loading class '%s'...";
inline constexpr char kSavingClass[] = "Saving class '%s'...";
inline constexpr char kCannotCloseObject[] = "Cannot close object with reference %s%s";
inline constexpr char kCannotSaveObject[] = "Cannot save object with reference %s%s";
inline constexpr char kDesignBlobLocked[] =
    "The stored design '%s' is held by another process. Try again later.";
inline constexpr char kNoBlobConnection[] =
    "The stored design '%s' can only be reached over a server connection.";
inline constexpr char kCannotWriteObject[] = "Cannot write object with reference %s%s";
inline constexpr char kCannotDeleteObject[] = "Cannot delete object with id %s%s";
inline constexpr char kCannotDeleteClass[] = "Cannot delete class %s%s";
inline constexpr char kDesignNotAForm[] =
    "The design of class '%s' is neither form text nor a stored form and cannot be written.";
inline constexpr char kDesignUnreadable[] = "The design of class '%s' cannot be read: %s";
inline constexpr char kCdlNoReader[] = "CDL text cannot be read here.";

// CDL text pieces.
inline constexpr char kCdlNotKeyword[] = "not %s";
inline constexpr char kCdlKeywordOff[] = "%s = 0";
inline constexpr char kCdlQuotedValue[] = "\"%s\";";

} // namespace fenrik::text
