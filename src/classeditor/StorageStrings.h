/*
 * Holds the fixed words that the storage rules show, compare and fill in. Some are plain captions
 * and questions, which can be reworded without effect on the logic. Others are written into the
 * class model and compared again later, such as the structure words and storage class names, so a
 * changed spelling would no longer match definitions that already hold the old one. Texts with
 * "%s" or "%d" are patterns, and the number and order of their placeholders must fit the arguments
 * that the callers pass.
 */
#pragma once
// The query texts "Extent", "EXTENTQUERYSPEC" and "ID" are the datasets' (serverlink/DataSetStrings.h),
// the query type the class commands' (ClassCommandStrings.h), the query parameter names the pages'
// (PageStrings.h).
// Texts of the Storage page, the storage dialogs, the query wizard and viewer and the small member
// dialogs (UDL texts, SQL triggers, indices). Each is used letter for letter.

namespace fenrik::text {

// Storage page.
inline constexpr char kStorageNameColumn[] = "Storage Name";
inline constexpr char kStorageTypeColumn[] = "Storage Type";
inline constexpr char kNewStorageHint[] = "New Storage";
inline constexpr char kDeleteStorageHint[] = "Delete Storage";
inline constexpr char kEditStorageHint[] = "Edit Storage";
// Given whenever the class has no storages, so it comes back after the last one is deleted.
inline constexpr char kFirstStorageName[] = "Default";
// The number starts at 1 even beside "Default", so the second storage of a class is normally
// "NewStorage1".
inline constexpr char kNewStorageName[] = "NewStorage%d";
inline constexpr char kStorageExists[] = "Storage with the same name already exists!";
// Asked only when the storage has data, index or SQL map definitions to lose.
inline constexpr char kChangeStorageTypeQuestion[] =
    "Changing storage type will remove all\r\nstorage information. Continue anyway?";
inline constexpr char kDeleteStorageQuestion[] = "Delete current storage?";
// Both the type a new storage gets and one of the two that open the ordinary storage editor. It is
// normalized before it is stored or compared.
inline constexpr char kCacheStorage[] = "%Library.CacheStorage";
inline constexpr char kCacheSerialState[] = "%Library.CacheSerialState";
// The one type that opens the SQL storage editor.
inline constexpr char kCacheSQLStorage[] = "%Library.CacheSQLStorage";
// Root of the pick list for persistent classes. The root itself is not offered, only classes
// derived from it.
inline constexpr char kStorageBase[] = "%Library.Storage";
inline constexpr char kSerialStateBase[] = "%Library.SerialState";

// Default globals: the class name fills "%s".
inline constexpr char kOldDataGlobal[] = "^oo%sD";
// Used below version 4.2: "Person" gives "^ooPersonI".
inline constexpr char kOldIndexGlobal[] = "^oo%sI";
// Fills both the data and the ID location of a new storage.
inline constexpr char kDataGlobal[] = "^%sD";
inline constexpr char kIndexGlobal[] = "^%sI";
// Used from major version 5; before that the stream location stays empty.
inline constexpr char kStreamGlobal[] = "^%sS";

// Storage dialog.
inline constexpr char kStorageFormCaption[] = "Storage Properties";
inline constexpr char kDataNodesFolder[] = "Data Nodes";
inline constexpr char kIndexNodesFolder[] = "Index Nodes";
inline constexpr char kNewNodeName[] = "Item1";
// One property, whose name is in the node's Attribute.
inline constexpr char kStructureNode[] = "node";
// An array property. It is read from Attribute just like a node, so only this word tells the two
// apart.
inline constexpr char kStructureSubnode[] = "subnode";
// Several properties, held in the node's Values and shown as a "$lb(...)" list.
inline constexpr char kStructureListnode[] = "listnode";
inline constexpr char kClassNameValue[] = "%%CLASSNAME";
inline constexpr char kStorageTreeHint[] = "Storage Definition";

// SQL storage editor.
inline constexpr char kSQLStorageFormCaption[] = "SQL Storage Editor";
inline constexpr char kSQLBindingNode[] = "SQL Binding";
inline constexpr char kMapsNode[] = "Maps";
inline constexpr char kDataNode[] = "Data";
inline constexpr char kRowIdsNode[] = "RowIDs";
inline constexpr char kSubscriptsNode[] = "Subscripts";
inline constexpr char kNewDataItemName[] = "DataItem%d";
// A bare number as a name, so the result for 3 is "3".
inline constexpr char kNewNumberName[] = "%d";
inline constexpr char kNewMapName[] = "Map%d";
inline constexpr char kDeleteConditionQuestion[] = "Delete selected condition item ?";
inline constexpr char kDeleteAccessvarQuestion[] = "Delete selected accessvar item ?";
inline constexpr char kDeleteDataQuestion[] = "Delete selected data item ?";
inline constexpr char kDeleteSubscriptQuestion[] = "Delete selected subscript item ?";
inline constexpr char kDeleteRowIdQuestion[] = "Delete selected RowID item ?";
inline constexpr char kDeleteMapQuestion[] = "Delete selected map item ?";

// Query wizard.
inline constexpr char kQueryWizardTitle[] = "Cache SQL Query Wizard";
// Takes a text and then two numbers, in this order: "Wizard", 2 and 5 give "Wizard Step 2 of 5".
inline constexpr char kWizardCaption[] = "%s Step %d of %d";
inline constexpr char kPropertiesRoot[] = "Properties";
inline constexpr char kPlaceholderNode[] = "Temporary Empty Property";
inline constexpr char kAnd[] = "AND";
inline constexpr char kOr[] = "OR";
inline constexpr char kAscending[] = "Ascending";
inline constexpr char kDescending[] = "Descending";
// The "&" marks the next letter as the access key in a Windows caption and is not shown itself.
inline constexpr char kFinishCaption[] = "&Finish";
inline constexpr char kNextCaption[] = "&Next";

// Query viewer.
inline constexpr char kQueryViewerCaption[] = "Query Viewer";
inline constexpr char kParametersLabel[] = "Parameters:";
// Brings its own colon, so the first argument should have none: "Parameters" and "p1" give
// "Parameters: (p1)".
inline constexpr char kParametersWithSpec[] = "%s: (%s)";
inline constexpr char kFieldWithHeading[] = "%s (%s)";
inline constexpr char kNoQueryClass[] = "Query class must be specified!";
inline constexpr char kNoQueryName[] = "Query name must be specified!";
inline constexpr char kNoFields[] = "Fields for displaying must be selected!";

// UDL texts.
inline constexpr char kUDLTextsCaption[] = "UDLTexts";
inline constexpr char kNewUDLTextName[] = "DefName";
inline constexpr char kDeleteUDLTextQuestion[] = "Do you wish to delete %s";
inline constexpr char kDeleteCaption[] = "Delete";

// SQL triggers.
inline constexpr char kSQLTriggerCaption[] = "SQL Trigger";
inline constexpr char kNewTriggerName[] = "NewTrigger%d";
inline constexpr char kTriggerExists[] = "SQL Trigger with the same name already exists!";

// Indices.
inline constexpr char kIndexExists[] = "Index with the same name already exists!";
// A numbered pattern, unlike the fixed name that follows: 2 gives "Parameter2".
inline constexpr char kNewIndexParameter[] = "Parameter%d";
inline constexpr char kDefaultIndexParameter[] = "DefaultParam";
inline constexpr char kParameterInputCaption[] = "Parameter %s";
inline constexpr char kNewValuePrompt[] = "New value:";

} // namespace fenrik::text
