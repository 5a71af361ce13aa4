#pragma once
// What a class model is after CDL text: the model the reader must build from the writer's text.
// Two things separate it from the model written:
// - what the writer does not write (or not at that server version) comes back as a new model
//   has it;
// - the forms the text gives: a description or a code text ends each line with CR LF, a class
//   name is normalised for the server version, a persistent or serial class without a storage
//   strategy names "Default" (the bare flag statement), the two names of a storage data
//   definition's subscript are one field, a design in the class's methods is rebuilt from them,
//   and the method flags the class editor keeps twice hold the one value written.
// Used by the round trip of the class-model tests and by the transfer between two namespaces of
// the integration tests.

#include "classmodel/CacheClass.h"
#include "platform/Text.h"
#include "serverlink/ServerText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fenrik::test {

// Every line followed by CR LF; nothing for an empty text.
inline std::string LinesWithEnds(const std::string& text) {
    if (text.empty())
        return {};
    return JoinLines(SplitLines(text)) + "\r\n";
}

inline void CanonicalHeader(TCacheClassHeader& h, const TCacheClassHeader& fresh, double versionEx) {
    const TCacheClassHeader written = h;
    h = fresh;
    h.FullyLoaded = true;
    h.Description = LinesWithEnds(written.Description);
    h.Super = written.Super;
    h.IncludeCode = written.IncludeCode;
    h.IncludeGenerator = written.IncludeGenerator;
    h.Abstract = written.Abstract;
    h.Datatype = written.Datatype;
    h.Final = written.Final;
    h.System = written.System;
    h.Serial = written.Serial;
    h.Persistent = written.Persistent;
    h.DdlAllowed = written.DdlAllowed;
    h.SqlRowIdName = written.SqlRowIdName;
    h.SqlRowIdPrivate = written.SqlRowIdPrivate;
    h.SqlTableName = written.SqlTableName;
    h.Owner = written.Owner;
    if (written.Persistent || written.Serial)
        h.StorageStrategy = written.StorageStrategy.empty() ? "Default" : written.StorageStrategy;
    if (versionEx >= 4.2) {
        h.View = written.View;
        if (!written.Language.empty())
            h.Language = written.Language;
        if (!written.ClientDataType.empty())
            h.ClientDataType = written.ClientDataType;
        if (!written.OdbcType.empty())
            h.OdbcType = written.OdbcType;
        h.SqlRoutinePrefix = written.SqlRoutinePrefix;
        if (!Trim(written.ViewQuery).empty())
            h.ViewQuery = LinesWithEnds(written.ViewQuery);
        h.ProcedureBlock = written.ProcedureBlock;
    }
}

inline void CanonicalProperty(TCacheProperty& p, int major) {
    if (p.Relationship)
        p.Collection = ckNone;
    else
        p.Cardinality = p.Inverse = {};
    p.Type = NormalizeClassName(p.Type, major);
    p.TypeKind = TypeKindOf(p.Type);
    p.Description = LinesWithEnds(p.Description);
    p.SqlComputeCode = LinesWithEnds(p.SqlComputeCode);
    if (p.SqlListType != "delimited")
        p.SqlListDelimiter.clear();
    p.NotInheritable = false;
    p.ClientName.clear();
    p.SequenceNumber = 0;
    p.UDLTexts.Clear();
}

inline void CanonicalMethod(TCacheMethod& m, double versionEx) {
    const TCacheMethod fresh;
    m.ClassMethod = m.ClassMethodItem;
    m.SqlProcExt = m.SqlProc;
    m.HasReturnType = !m.ReturnType.empty();
    m.ReturnKind = TypeKindOf(m.ReturnType);
    m.ClientMethod = false;
    m.SequenceNumber = 0;
    m.Description = LinesWithEnds(m.Description);
    // The writer joins the lines and splits them again: a last empty line does not survive.
    m.Code = SplitCodeLines(m.Code.Text());
    if (versionEx >= 4.2) {
        m.WebMethod = m.WebMethodItem;
        for (auto [field, def] : {std::pair{&TCacheMethod::Language, &fresh.Language},
                                  std::pair{&TCacheMethod::SoapBindingStyle, &fresh.SoapBindingStyle},
                                  std::pair{&TCacheMethod::SoapBodyUse, &fresh.SoapBodyUse}})
            if ((m.*field).empty())
                m.*field = *def;
        return;
    }
    m.WebMethod = m.WebMethodItem = false;
    m.GenerateAfter.clear();
    m.NotForProperty = m.NotInheritable = m.Abstract = m.ServerOnly = m.ProcedureBlock = false;
    m.SqlName.clear();
    m.PlaceAfter.clear();
    m.SoapBindingStyle = fresh.SoapBindingStyle;
    m.SoapBodyUse = fresh.SoapBodyUse;
    m.SoapNameSpace.clear();
    m.PublicList.clear();
    m.Language = fresh.Language;
    m.ClientName.clear();
}

inline void CanonicalQuery(TCacheQuery& q) {
    q.Description = LinesWithEnds(q.Description);
    q.SqlQuery = LinesWithEnds(q.SqlQuery);
    q.ContainId = q.Private = q.Final = q.NotInheritable = q.WebMethod = false;
    q.RowSpec.clear();
}

inline void CanonicalParameter(TCacheParameter& a) {
    a.Description = LinesWithEnds(a.Description);
    a.SequenceNumber = 0;
}

inline void CanonicalStorage(TStorageDefinition& s, int major) {
    const bool sql =
        NormalizeClassName(s.Type, major) == NormalizeClassName("%Library.CacheSQLStorage", major);
    TSQLDefinition* binding = s.GetSQLBinding();
    const bool sqlBlock = sql && binding && binding->Maps.Count() > 0;
    s.Type = NormalizeClassName(s.Type, major);
    s.Description = LinesWithEnds(s.Description);
    s.Final = false;
    s.SequenceNumber = 0;
    s.SqlChildSub = s.SqlRowIdProperty = s.SqlRowIdName = s.SqlIdExpression = s.SqlTableNumber =
        s.IdExpression = s.StreamLocation = {};
    if (!sqlBlock) {
        s.SQLMaps.Clear();
        for (int i = 0; i < s.DataDefinitions.Count(); ++i) {
            TStorageDataDefinition& d = s.DataDefinitions.GetItem(i);
            if (d.Structure.empty())
                d.Structure = "listnode";
            if (d.Value.empty())
                d.Value = d.Attribute;
            if (!d.Location.empty())
                d.Subscript = d.Location;
            d.Attribute = d.Location = d.Type = {};
            for (int j = d.Values.Count() - 1; j >= 0; --j)
                if (d.Values.GetItem(j).Value.empty())
                    d.Values.Delete(j);
        }
        return;
    }
    s.DataDefinitions.Clear();
    s.IndexDefinitions.Clear();
    binding->NodeStructure.clear();
    for (int i = 0; i < binding->Maps.Count(); ++i) {
        TSQLMapDefinition& map = binding->Maps.GetItem(i);
        map.Condition = map.ConditionFields = map.RowReference = {};
        map.ConditionalWithHostVars = false;
        for (int j = 0; j < map.Data.Count(); ++j)
            map.Data.GetItem(j).RetrievalCode = LinesWithEnds(map.Data.GetItem(j).RetrievalCode);
        for (int j = 0; j < map.Subscripts.Count(); ++j) {
            TSQLMapSubscriptDefinition& sub = map.Subscripts.GetItem(j);
            sub.NextCode = LinesWithEnds(sub.NextCode);
            sub.DataAccess = sub.LoopInitValue = sub.NullMarker = {};
            sub.AccessVars.Clear();
            for (int k = sub.InvalidConditions.Count() - 1; k >= 0; --k)
                if (sub.InvalidConditions.GetItem(k).Expression.empty())
                    sub.InvalidConditions.Delete(k);
        }
    }
}

// The model the reader builds from the text the writer writes of m for that server version.
inline std::unique_ptr<TCacheClass> CdlCanonical(const TCacheClass& m, int major, double versionEx) {
    auto c = std::make_unique<TCacheClass>();
    const TCacheClass fresh;
    c->SetClassName(m.Name);
    c->Assign(m);
    CanonicalHeader(*c, fresh, versionEx);
    for (TCacheProperty& p : c->Properties)
        CanonicalProperty(p, major);
    for (TCacheMethod& x : c->Methods)
        CanonicalMethod(x, versionEx);
    for (TCacheQuery& q : c->Queries)
        CanonicalQuery(q);
    for (TCacheParameter& a : c->Parameters)
        CanonicalParameter(a);
    for (TCacheIndex& x : c->Indices) {
        x.Description = LinesWithEnds(x.Description);
        x.Parameters.clear();
        x.SequenceNumber = 0;
    }
    for (TForeignKey& k : c->ForeignKeys) {
        k.Description =
            LinesWithEnds(std::string(Trim(k.Description)).empty() ? std::string() : k.Description);
        k.SequenceNumber = 0;
    }
    for (TCacheTrigger& t : c->Triggers) {
        t.Code = LinesWithEnds(t.Code);
        t.Description = LinesWithEnds(t.Description);
        t.Final = false;
        t.SqlName.clear();
        t.SequenceNumber = 0;
    }
    c->Projections.Clear();
    c->UDLTexts.Clear();
    for (int i = 0; i < c->Storages.Count(); ++i)
        CanonicalStorage(c->Storages.GetItem(i), major);
    c->HasDesign = false;
    c->Design.clear();
    if (c->IndexOfMethod("DesignDefinition") >= 0) {
        c->LoadDesignFromMethods();
    } else if (m.HasDesign && !m.Design.empty()) {
        c->HasDesign = true;
        c->Design = LinesWithEnds(m.Design);
    }
    return c;
}

// Member by member, so that a difference names its place.
template <typename T>
void ExpectSameList(const TOwnedList<T>& want, const TOwnedList<T>& got, const char* kind) {
    ASSERT_EQ(want.Count(), got.Count()) << kind;
    for (int i = 0; i < want.Count(); ++i)
        EXPECT_TRUE(want[i] == got[i]) << kind << " " << want[i].Name << " differs";
}

inline void ExpectSameClass(const TCacheClass& want, const TCacheClass& got) {
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_TRUE(static_cast<const TCacheClassHeader&>(want) == static_cast<const TCacheClassHeader&>(got))
        << want.Name << ": the header differs";
    ExpectSameList(want.Properties, got.Properties, "property");
    ExpectSameList(want.Methods, got.Methods, "method");
    ExpectSameList(want.Queries, got.Queries, "query");
    ExpectSameList(want.Parameters, got.Parameters, "parameter");
    ExpectSameList(want.Indices, got.Indices, "index");
    ExpectSameList(want.ForeignKeys, got.ForeignKeys, "foreign key");
    ExpectSameList(want.Triggers, got.Triggers, "trigger");
    ExpectSameList(want.Projections, got.Projections, "projection");
    ExpectSameList(want.UDLTexts, got.UDLTexts, "UDL text");
    ASSERT_EQ(want.Storages.Count(), got.Storages.Count());
    for (int i = 0; i < want.Storages.Count(); ++i)
        EXPECT_TRUE(want.Storages.GetItem(i) == got.Storages.GetItem(i))
            << "storage " << want.Storages.GetItem(i).Name << " differs";
    EXPECT_EQ(got.HasDesign, want.HasDesign);
    EXPECT_EQ(got.Design, want.Design);
    EXPECT_TRUE(want.StreamItems == got.StreamItems);
}

} // namespace fenrik::test
