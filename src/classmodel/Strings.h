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

// Messages of the CDL reader. The two parse errors name the file and, when they can, the token
// with its row and column; each warning names the statement it skips.
inline constexpr char kCdlParseError[] = "Error while parsing \"%s\" file!\r\nToken: '%s' Row %d Column %d";
inline constexpr char kCdlNoEnd[] = "Error while parsing \"%s\" file!";
inline constexpr char kCdlImporting[] = "Importing CDL definition for '%s' class...";
inline constexpr char kCdlNotOneClass[] = "The CDL text holds %d classes where one was expected.";
inline constexpr char kCdlUnknownClass[] = "Unknown class attribute %s, skipped";
inline constexpr char kCdlUnknownProperty[] = "Unknown property attribute %s, skipped";
inline constexpr char kCdlUnknownMethod[] = "Unknown method attribute %s, skipped";
inline constexpr char kCdlUnknownParameter[] = "Unknown parameter attribute %s, skipped";
inline constexpr char kCdlUnknownIndex[] = "Unknown index attribute %s, skipped";
inline constexpr char kCdlUnknownForeignKey[] = "Unknown foreign key attribute %s, skipped.";
inline constexpr char kCdlUnknownQuery[] = "Unknown query attribute %s, skipped";
inline constexpr char kCdlUnknownTrigger[] = "Unknown trigger attribute %s, skipped";
inline constexpr char kCdlUnknownStorage[] = "Unknown storage attribute %s, skipped";
inline constexpr char kCdlUnknownStorageData[] = "Unknown storage data definition attribute %s, skipped";
inline constexpr char kCdlUnknownSqlBinding[] = "Unknown SqlBinding attribute %s, skipped";
inline constexpr char kCdlUnknownSqlMap[] = "Unknown SqlMap attribute %s, skipped";
inline constexpr char kCdlUnknownSqlMapData[] = "Unknown SqlMapData attribute %s, skipped";
inline constexpr char kCdlUnknownSqlMapRowId[] = "Unknown SqlMapRowId attribute %s, skipped";
inline constexpr char kCdlUnknownSqlMapSubscript[] = "Unknown SqlMapSubscript attribute %s, skipped";
inline constexpr char kCdlUnknownInvalidCondition[] = "Unknown SqlMapInvalidCondition attribute %s, skipped";

// CDL text pieces.
inline constexpr char kCdlNotKeyword[] = "not %s";
inline constexpr char kCdlKeywordOff[] = "%s = 0";
inline constexpr char kCdlQuotedValue[] = "\"%s\";";

} // namespace fenrik::text
