#pragma once
// The texts of the row sets, the server datasets and the class-query runner: messages and the
// names they rely on, each written once here and used letter for letter.

#include "serverlink/Strings.h"

namespace fenrik::text {

// Row sets.
inline constexpr char kFieldNotFound[] = "Field '%s' not found";
inline constexpr char kDataSetClosed[] = "Cannot perform this operation on a closed dataset";
inline constexpr char kDataSetNotEditing[] = "Dataset not in edit or insert mode";
inline constexpr char kDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr char kInvalidDate[] = "'%s' is not a valid date and time";
inline constexpr char kDefaultFieldPrefix[] = "F";

// Server datasets.
inline constexpr char kInternalAdd[] = "Internal add";
inline constexpr char kInternalPost[] = "Internal Post";
inline constexpr char kNoCacheConnect[] = "CacheConnect property is absent";
inline constexpr char kCannotActivateCacheConnect[] = "Cannot activate CacheConnect property";
inline constexpr char kDefaultDelimiter[] = "~";

inline constexpr char kBlobKindNotCreated[] = "The server did not create a BLOB of kind \"%s\".";
inline constexpr char kBlobWriteLocked[] = "BLOB %d is locked by another process; the data was not written.";
// Kinds of BLOB a blob field keeps its content in.
inline constexpr const char* kBlobKindNames[] = {"Blob", "Memo", "Bitmap", "Ole", "FmtMemo"};

// Class-query runner.
inline constexpr char kCompiledQueryNotFound[] = "Can't find compiled query '%s'";
inline constexpr char kExtentQuery[] = "Extent";
inline constexpr char kExtentQuerySpec[] = "EXTENTQUERYSPEC";
inline constexpr char kIdField[] = "ID";
inline constexpr char kCloseMethod[] = "%Close";
inline constexpr char kMethodNotFound[] = "Can't find method '%s' within class '%s'";
inline constexpr char kParameterNotFound[] = "Can't find parameter '%s' within class '%s'";
inline constexpr char kQueryNotFound[] = "Can't find query '%s' within class '%s'";
inline constexpr char kEmptyObjectReference[] = "Object reference is empty variable";
inline constexpr char kNameNotValid[] = "'%s' is not a valid class or member name";

inline constexpr char kClassNotLoaded[] = "Can't load information about '%s' class";

} // namespace fenrik::text
