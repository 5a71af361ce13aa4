#pragma once
// Whether a class model came back from the server as it was saved: the fields the save writes,
// compared after what a reload is bound to give otherwise (listed below) is set alike on both
// sides. Members are compared by name, since the server lists them in its own order.

#include "classmodel/CacheClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace fenrik::test {

// What a reload gives back otherwise than the model that was saved, and why:
// - ClassMethodItem and ClassMethod, WebMethodItem and WebMethod: one keyword each, which the class
//   editor shows twice; the reload fills both copies from it (which copy the save writes last is
//   the save's own: the full save ends with ClassMethod and WebMethodItem, the form-class save
//   writes ClassMethod and WebMethod);
// - SqlProcExt: the method's SqlProc once more, read from the extended list;
// - TypeKind, ReturnKind, HasReturnType: derived from the type;
// - TimeChanged, TimeCreated: the server's stamps;
// - the class type: one keyword, so of several class-type flags only the first of serial,
//   persistent, datatype and view comes back;
// - the storage data definition's Location, Type and Value and the SQL binding's own fields: the
//   older dictionary's, which a version-5 server does not keep;
// - SoapBodyUse and SoapBindingStyle of the class: an empty one is written as the server's default;
// - a member's ClassName and the class's StoredName: the model keeps the name a member was added
//   under, the reload gives the class's name.
enum class TSave { Full, FormClass };

template <typename T> inline void SortLines(T& record) {
    std::sort(record.Parameters.begin(), record.Parameters.end());
}

inline void Normalize(TCacheClass& c, TSave save) {
    c.FullyLoaded = c.Modified = c.Compiled = false;
    c.TimeChanged.clear();
    c.TimeCreated.clear();
    if (c.SoapBodyUse.empty())
        c.SoapBodyUse = "literal";
    if (c.SoapBindingStyle.empty())
        c.SoapBindingStyle = "document";
    c.StoredName = c.Name;
    const auto own = [&](auto& list) {
        for (auto& member : list)
            member.ClassName = c.Name;
    };
    own(c.Properties);
    own(c.Methods);
    own(c.Queries);
    own(c.Parameters);
    own(c.Indices);
    own(c.ForeignKeys);
    own(c.Triggers);
    own(c.Projections);
    own(c.UDLTexts);
    const bool serial = c.Serial, persistent = c.Persistent && !serial,
               datatype = c.Datatype && !serial && !persistent;
    c.View = c.View && !serial && !persistent && !datatype;
    c.Serial = serial;
    c.Persistent = persistent;
    c.Datatype = datatype;
    for (TCacheProperty& p : c.Properties) {
        p.TypeKind = TypeKindOf(p.Type);
        SortLines(p);
    }
    for (TCacheMethod& m : c.Methods) {
        if (save == TSave::Full)
            m.WebMethod = m.WebMethodItem;
        else
            m.WebMethodItem = m.WebMethod;
        m.ClassMethodItem = m.ClassMethod;
        m.SqlProcExt = m.SqlProc;
        m.HasReturnType = !m.ReturnType.empty();
        m.ReturnKind = TypeKindOf(m.ReturnType);
    }
    for (TCacheQuery& q : c.Queries)
        SortLines(q);
    for (TCacheIndex& x : c.Indices)
        SortLines(x);
    for (TCacheProjection& j : c.Projections)
        SortLines(j);
    for (int i = 0; i < c.Storages.Count(); ++i) {
        TStorageDefinition& s = c.Storages.GetItem(i);
        for (int d = 0; d < s.DataDefinitions.Count(); ++d) {
            TStorageDataDefinition& data = s.DataDefinitions.GetItem(d);
            data.Location.clear();
            data.Type.clear();
            data.Value.clear();
        }
        if (TSQLDefinition* binding = s.GetSQLBinding())
            static_cast<TSQLDefinitionFields&>(*binding) = {};
    }
}

// Members compared by name: the server lists them in its own order.
template <typename T>
inline void ExpectSameMembers(const TOwnedList<T>& saved, const TOwnedList<T>& loaded, const char* kind) {
    EXPECT_EQ(saved.Count(), loaded.Count()) << kind;
    for (const T& s : saved) {
        auto it = std::find_if(loaded.begin(), loaded.end(), [&](const T& l) { return l.Name == s.Name; });
        if (it == loaded.end()) {
            ADD_FAILURE() << kind << " " << s.Name << " did not come back";
            continue;
        }
        EXPECT_TRUE(s == *it) << kind << " " << s.Name << " differs";
    }
}

inline void ExpectSameModel(const TCacheClass& savedModel, const TCacheClass& loadedModel, TSave save) {
    TCacheClass saved, loaded;
    for (auto [from, to] : {std::pair{&savedModel, &saved}, std::pair{&loadedModel, &loaded}}) {
        to->SetClassName(from->Name);
        TCacheClass::CopyClassHeader(*from, *to);
        to->StorageStrategy = from->StorageStrategy;
        to->SoapBindingStyle = from->SoapBindingStyle;
        to->SoapBodyUse = from->SoapBodyUse;
        to->Properties = from->Properties;
        to->Methods = from->Methods;
        to->Queries = from->Queries;
        to->Parameters = from->Parameters;
        to->Indices = from->Indices;
        to->ForeignKeys = from->ForeignKeys;
        to->Triggers = from->Triggers;
        to->Projections = from->Projections;
        to->UDLTexts = from->UDLTexts;
        to->Storages.Assign(from->Storages);
        Normalize(*to, save);
    }
    EXPECT_TRUE(static_cast<const TCacheClassHeader&>(saved) == static_cast<const TCacheClassHeader&>(loaded))
        << "the header differs";
    EXPECT_EQ(saved.Description, loaded.Description);
    EXPECT_EQ(saved.Super, loaded.Super);
    ExpectSameMembers(saved.Properties, loaded.Properties, "property");
    ExpectSameMembers(saved.Methods, loaded.Methods, "method");
    ExpectSameMembers(saved.Queries, loaded.Queries, "query");
    ExpectSameMembers(saved.Parameters, loaded.Parameters, "parameter");
    ExpectSameMembers(saved.Indices, loaded.Indices, "index");
    ExpectSameMembers(saved.ForeignKeys, loaded.ForeignKeys, "foreign key");
    ExpectSameMembers(saved.Triggers, loaded.Triggers, "trigger");
    ExpectSameMembers(saved.Projections, loaded.Projections, "projection");
    ExpectSameMembers(saved.UDLTexts, loaded.UDLTexts, "UDL text");
    ASSERT_EQ(saved.Storages.Count(), loaded.Storages.Count());
    for (int i = 0; i < saved.Storages.Count(); ++i) {
        const TStorageDefinition& s = saved.Storages.GetItem(i);
        bool found = false;
        for (int j = 0; j < loaded.Storages.Count(); ++j)
            if (loaded.Storages.GetItem(j).Name == s.Name) {
                found = true;
                EXPECT_TRUE(s == loaded.Storages.GetItem(j)) << "storage " << s.Name << " differs";
            }
        EXPECT_TRUE(found) << "storage " << s.Name;
    }
}

} // namespace fenrik::test
