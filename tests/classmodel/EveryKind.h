/*
 * Fills a caller's class object in one straight pass: class-level fields first, then the members,
 * then two storages. Each Add call hands back a reference to the new element inside the class, and
 * the lines after it set that element's fields in place; UDL texts are built apart and moved in.
 * Many texts refer to each other by name, so the property Owner returns in the index, the foreign
 * key, both storages and the SQL map. Renaming one such text means following it through the rest.
 */
#pragma once
// A class with one member of every kind and every field set away from its default, a default
// storage and an SQL storage with something at every level of its map: the fixture of the save
// transcripts, the CDL goldens and the save-and-reload round trip.

#include "classmodel/CacheClass.h"

#include <memory>
#include <string>

namespace fenrik::test {

// Texts that must arrive intact hold a double quote.
inline void FillEveryKind(TCacheClass& c, const std::string& name = "User.Every") {
    // Nothing in c is cleared first, so pass a fresh object. The name is copied on into
    // StoredName, the projection, the class-level text and both storages, but globals such as
    // ^User.EveryD and the table name are literals and stay the same under another name.
    c.SetClassName(name);
    c.Super = "%Library.Persistent";
    c.Description = "Every \"kind\" of member";
    c.IncludeCode = "EveryInc";
    c.IncludeGenerator = "EveryGen";
    c.CompileAfter = "User.Other";
    c.Abstract = true;
    c.Final = true;
    c.System = true;
    c.Persistent = true;
    c.DdlAllowed = true;
    c.SqlCategory = "INTEGER";
    c.SqlRowIdName = "RowID";
    c.SqlRowIdPrivate = true;
    c.SqlTableName = "EveryTable";
    c.Owner = "_SYSTEM";
    c.Hidden = true;
    c.Language = "basic";
    c.ClientDataType = "INTEGER";
    c.OdbcType = "INTEGER";
    c.SqlRoutinePrefix = "Ev";
    c.ViewQuery = "SELECT 1";
    c.ProcedureBlock = true;
    c.Dynamic = true;
    c.ClassDefinitionError = true;
    c.Import = "User.Lib";
    c.ModificationAuxiliary = "aux";
    c.NoContext = true;
    c.PropertyClass = "User.Params";
    c.StorageStrategy = "Default";
    c.SoapBindingStyle = "rpc";
    c.SoapBodyUse = "encoded";
    c.StoredName = name;

    TCacheProjection& j = c.AddProjection("Java");
    j.ClassName = name;
    j.Description = "Java classes";
    j.Parameters = {"ROOTDIR=/java \"x\""};
    j.SequenceNumber = 1;
    j.Type = "%Projection.EJB";

    // The text is held by an owning pointer until Append takes it, so its fields must be set
    // before the move; text is not to be used afterwards.
    auto text = c.NewUDLText("Comment");
    text->ClassName = name;
    text->Content = {"// one", "// \"two\""};
    // Sequence numbers run on across the member kinds, from 1 for the projection to 9 for the
    // trigger. The query is given none, and the property's own note and the storages count from 1
    // again.
    text->SequenceNumber = 2;
    text->TextType = 1;
    c.UDLTexts.Append(std::move(text));

    TCacheProperty& p = c.AddProperty("Owner");
    p.Collection = ckList;
    p.Type = "User.Person";
    p.TypeKind = tkOther;
    p.Cardinality = "one";
    // The inner quotes belong to the value: it is a string literal in ObjectScript, not the bare
    // word nobody.
    p.InitialExpression = "\"nobody\"";
    p.Inverse = "Things";
    p.Private = p.Calculated = p.Required = p.Final = p.MultiDimensional = p.Transient = true;
    p.Parameters = {"MAXLEN=50", "PATTERN=1\"A\".E"};
    p.Description = "Who \"owns\" it";
    p.Relationship = true;
    p.SqlCollation = "EXACT";
    p.SqlColumnNumber = "4";
    p.SqlComputeCode = " s {Owner}=1";
    p.SqlComputeOnChange = "Name";
    p.SqlComputed = true;
    p.SqlFieldName = "OwnerField";
    p.SqlListDelimiter = ",";
    p.SqlListType = "delimited";
    p.NotInheritable = true;
    p.ClientName = "OwnerC";
    p.SequenceNumber = 3;
    p.ReadOnly = true;
    auto note = c.NewUDLText("Note");
    note->Content = {"// about the owner"};
    note->SequenceNumber = 1;
    note->TextType = 1;
    p.UDLTexts.Append(std::move(note));

    TCacheMethod& m = c.AddMethod("Run");
    m.HasReturnType = true;
    m.Description = "Runs \"it\"";
    m.ReturnType = "%Library.Integer";
    m.ReturnKind = tkOther;
    m.FormalSpec = "a:%String,b:%Integer=1";
    m.Private = m.Final = m.ClassMethodItem = m.ClientMethod = m.WebMethod = m.ClassMethod = m.SqlProc = true;
    m.Code = {" s x=\"a\"", " q x"};
    m.GenerateAfter = "Other";
    m.NotForProperty = m.NotInheritable = true;
    m.SqlName = "RunIt";
    m.PlaceAfter = "Before";
    m.Language = "cache";
    m.ClientName = "RunC";
    m.WebMethodItem = true;
    m.PublicList = "x,y";
    m.SqlProcExt = m.Abstract = m.ProcedureBlock = true;
    m.SequenceNumber = 4;
    m.ServerOnly = true;
    m.SoapBindingStyle = "rpc";
    m.SoapBodyUse = "encoded";
    m.SoapNameSpace = "urn:every";
    // A second method, since CodeMode is left alone on Run. The expression 1+2 is split over two
    // lines with blanks at the outer ends, so code that trims or joins lines would change the
    // text.
    TCacheMethod& e = c.AddMethod("Sum");
    e.CodeMode = "expression";
    e.Code = {"  1+", "2 "};
    e.SequenceNumber = 5;

    TCacheParameter& a = c.AddParameter("LIMIT");
    a.Default = "5";
    a.Final = true;
    a.Description = "The \"limit\"";
    a.Type = "INTEGER";
    a.Flags = "ENUM";
    // The default 5 is one of the two listed values.
    a.Constraint = "1,5";
    a.SequenceNumber = 6;

    TCacheQuery& q = c.AddQuery("ByName");
    q.Description = "By name";
    q.Type = "%Library.SQLQuery";
    q.Parameters = {"ROWSPEC=ID:%Integer"};
    q.FormalSpec = "n:%String";
    q.SqlProc = true;
    q.SqlQuery = "SELECT ID FROM EveryTable WHERE Name = 'x'";
    q.SqlView = true;
    q.SqlViewName = "ByNameView";
    q.SqlName = "ByNameSql";
    q.Private = q.Final = q.NotInheritable = q.WebMethod = true;

    TCacheIndex& x = c.AddIndex("OwnerIdx");
    x.Properties = "Owner";
    // In ObjectScript '= means "not equal", so the condition holds for rows whose Owner is not
    // empty.
    x.Condition = "{Owner}'=\"\"";
    x.Data = "Owner";
    x.Description = "By owner";
    x.Extent = x.IdKey = x.PrimaryKey = x.Unique = true;
    x.SqlName = "OwnerIdxSql";
    x.Type = "bitmap";
    x.Parameters = {"COLLATION=EXACT"};
    x.SequenceNumber = 7;

    TForeignKey& k = c.AddForeignKey("OwnerFK");
    k.Description = "Owner exists";
    k.OnDelete = "cascade";
    k.OnUpdate = "noaction";
    k.Properties = "Owner";
    k.ReferencedClass = "User.Person";
    k.ReferencedKey = "IDKEY";
    k.SqlName = "OwnerFKSql";
    k.SequenceNumber = 8;

    TCacheTrigger& t = c.AddTrigger("Audit");
    // $i adds one to ^Audit and returns the new count, so each firing writes its own node:
    // ^Audit(1), then ^Audit(2).
    t.Code = " s ^Audit($i(^Audit))=\"x\"";
    t.Description = "Audits";
    t.Event = "INSERT";
    t.Order = "2";
    t.Time = "AFTER";
    t.Final = true;
    t.SqlName = "AuditSql";
    t.SequenceNumber = 9;

    TStorageDefinition& s = c.AddStorage("Default");
    s.ClassName = name;
    s.Type = "%Library.CacheStorage";
    s.Final = true;
    s.SequenceNumber = 1;
    s.SqlChildSub = "childsub";
    s.IndexLocation = "^User.EveryI";
    s.IdLocation = "^User.EveryD";
    s.StreamLocation = "^User.EveryS";
    // Must equal the Name of the data definition added below.
    s.DefaultData = "EveryDefaultData";
    s.Description = "The \"default\" storage";
    s.SqlRowIdProperty = "RowId";
    s.SqlRowIdName = "ID";
    // Takes the next id from the root node of ^User.EveryD, the same global that DataLocation and
    // IdLocation name.
    s.SqlIdExpression = "$i(^User.EveryD)";
    s.DataLocation = "^User.EveryD";
    s.State = "EveryState";
    s.SqlTableNumber = "12";
    s.IdExpression = "id";
    TStorageDataDefinition& data = s.DataDefinitions.Add();
    data.Name = "EveryDefaultData";
    data.Attribute = "Owner";
    data.Structure = "listnode";
    data.Subscript = "1";
    // v1 is filled before the second Add on the same collection and not touched after it, so the
    // code does not depend on references surviving growth.
    TStorageDataValueDefinition& v1 = data.Values.Add();
    v1.Name = "1";
    v1.Value = "%%CLASSNAME";
    TStorageDataValueDefinition& v2 = data.Values.Add();
    v2.Name = "2";
    v2.Value = "Owner";
    TStorageIndexDefinition& si = s.IndexDefinitions.Add();
    si.Name = "OwnerIdx";
    // A subtree of the global in IndexLocation, under the subscript "O", for the index OwnerIdx
    // defined above.
    si.Location = "^User.EveryI(\"O\")";

    TStorageDefinition& sql = c.AddStorage("SQLStorage");
    sql.ClassName = name;
    sql.Type = "%Library.CacheSQLStorage";
    // State is set here too, but unlike the default storage this one gets no data definition.
    sql.State = "dropped without data";
    sql.SequenceNumber = 2;
    TSQLDefinition& binding = sql.EnsureSQLBinding();
    binding.Global = "^Every";
    binding.IdExpression = "{L1}";
    binding.NodeStructure = "SUBSCRIPTED";
    binding.RowIdName = "ID";
    binding.TableNumber = "12";
    TSQLMapDefinition& map = sql.AddSQLMap();
    map.Name = "Master";
    map.Global = "^Every";
    map.Condition = "{Owner}>1";
    map.ConditionFields = "Owner";
    map.PopulationPct = "50";
    map.PopulationType = "full";
    map.RowReference = "$$ref";
    map.Structure = "delimited";
    map.Type = "data";
    map.ConditionalWithHostVars = true;
    TSQLMapDataDefinition& field = map.Data.Add();
    field.Name = "Owner";
    field.Delimiter = "^";
    field.Node = "0";
    field.Piece = "1";
    // Delimiter and piece repeat the two fields above: from a node holding Ann^x, $p with "^" and
    // 1 yields Ann.
    field.RetrievalCode = " s {Owner}=$p(^Every({L1}),\"^\",1)";
    TSQLMapRowIdSpecDefinition& row = map.RowIdSpecs.Add();
    row.Name = "1";
    // {L1} stands for the value at subscript level 1, so the row's ID is that subscript itself.
    row.Expression = "{L1}";
    row.Field = "ID";
    TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
    sub.Name = "1";
    sub.AccessType = "Sub";
    sub.Delimiter = "|";
    sub.Expression = "{ID}";
    // $o steps to the next subscript and returns an empty string after the last. With nodes 3 and
    // 7 and the start value 0, {L1} becomes 3, then 7, then empty, which is what StopExpression
    // tests.
    sub.NextCode = " s {L1}=$o(^Every({L1}))";
    sub.StartValue = "0";
    sub.StopExpression = "{L1}=\"\"";
    sub.StopValue = "999";
    sub.DataAccess = "^Every";
    // Two quote characters, the ObjectScript literal for an empty string, not an empty C++ string.
    sub.LoopInitValue = "\"\"";
    sub.NullMarker = "-";
    // The deepest level of the map: invalid conditions and access variables belong to a subscript,
    // not to the map.
    TSQLMapInvalidCondition& ic = sub.InvalidConditions.Add();
    ic.Name = "1";
    ic.Expression = "{L1}<0";
    TSQLMapSubAccessvar& av = sub.AccessVars.Add();
    av.Name = "1";
    // Assigns the same {1D1} that Variable names on the next line; keep the two in step.
    av.Code = " s {1D1}=1";
    av.Variable = "{1D1}";
}

} // namespace fenrik::test
