/*
 * Checks a write-and-read round trip by editing a copy of the original class and comparing the
 * result with the class that was read. ExpectSameButTheLosses makes the copy, runs the rows of
 * Losses() over it in table order, and then checks the two classes list by list. A field that no
 * row touches must come back equal, so a new loss in the format needs a new row. A row for a field
 * that does survive makes the comparison fail as soon as the original holds a value the row would
 * change.
 */
#pragma once
// What a class loses on its way through the "Class" element of an XML export file: a table of
// the fields the file does not carry or gives back changed, and the comparison of a class read
// from a file with the class that was written, everything else compared whole.

#include "classmodel/CacheClass.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace fenrik::xmltest {

// Takes the list by non-const reference and hands each item on as T&, so the callable edits the
// items in place. An empty list leads to no call. f is not forwarded, because it is called once
// per item and must stay usable.
template <typename T, typename F> inline void ForEach(TOwnedList<T>& list, F&& f) {
    for (T& item : list)
        f(item);
}

// One row of the table. apply edits the expected class in place, never the class that was read;
// what is a plain pointer and relies on being given a string literal, which outlives the table.
struct TLoss {
    const char* what;
    std::function<void(TCacheClass&)> apply;
};

// What the file does not carry, or gives back changed; applied to the original, the rest must be
// equal.
inline const std::vector<TLoss>& Losses() {
    // Built on the first call and shared by later ones through the const reference. The outer
    // lambdas capture nothing, so a row keeps no state from one class to the next and can be
    // applied to any number of them.
    static const std::vector<TLoss> losses{
        {"header: System, ClassDefinitionError, ModificationAuxiliary, StoredName, NoContext, PropertyClass "
         "and Compiled are not written",
         [](TCacheClass& c) {
             c.System = c.ClassDefinitionError = c.NoContext = c.Compiled = false;
             c.ModificationAuxiliary = c.StoredName = c.PropertyClass = {};
         }},
        {"header: TimeCreated is read only", [](TCacheClass& c) { c.TimeCreated.clear(); }},
        {"texts are written only when not empty: an empty one with a default comes back as the default",
         [](TCacheClass& c) {
             // Only an empty text changes. A Language of "" is expected back as kDefaultLanguage,
             // while any other text is left alone and must survive the file unchanged.
             auto orDefault = [](std::string& text, const char* dflt) {
                 if (text.empty())
                     text = dflt;
             };
             orDefault(c.SqlCategory, text::kDefaultSqlCategory);
             orDefault(c.Language, text::kDefaultLanguage);
             orDefault(c.ClientDataType, text::kDefaultClientDataType);
             orDefault(c.OdbcType, text::kDefaultOdbcType);
             ForEach(c.Methods, [&](TCacheMethod& m) {
                 orDefault(m.Language, text::kDefaultLanguage);
                 orDefault(m.SoapBindingStyle, text::kDefaultSoapBindingStyle);
                 orDefault(m.SoapBodyUse, text::kDefaultSoapBodyUse);
             });
             ForEach(c.Projections,
                     [&](TCacheProjection& j) { orDefault(j.Type, text::kDefaultProjectionType); });
         }},
        {"header: an imported class is fully loaded", [](TCacheClass& c) { c.FullyLoaded = true; }},
        {"method: HasReturnType, ReturnKind and ClientMethod are not written",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 m.HasReturnType = m.ClientMethod = false;
                 m.ReturnKind = tkNone;
             });
         }},
        {"method: one SqlProc flag: both are written as SqlProc, read into the newer one",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 // The OR has to be taken before SqlProc is cleared, or the older flag would be
                 // lost. SqlProc true with SqlProcExt false becomes false and true; with both
                 // false nothing changes.
                 m.SqlProcExt = m.SqlProc || m.SqlProcExt;
                 m.SqlProc = false;
             });
         }},
        {"method: ClassMethod and WebMethod are written once and read into both of their flags",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 // The copy runs one way, so the item flag's own value in the original does not
                 // count: ClassMethod false with ClassMethodItem true is expected back as false in
                 // both.
                 m.ClassMethodItem = m.ClassMethod;
                 m.WebMethodItem = m.WebMethod;
             });
         }},
        {"method: expression-mode code is one trimmed line",
         [](TCacheClass& c) {
             ForEach(c.Methods, [](TCacheMethod& m) {
                 // The expected code is the constant 1+2 and is not worked out from m.Code. Each
                 // expression-mode method of a class compared here must therefore hold code that
                 // comes back as exactly this line; a test class with another expression needs
                 // this row changed as well.
                 if (m.CodeMode == "expression")
                     m.Code = {"1+2"};
             });
         }},
        {"every member: SequenceNumber is read only or not written",
         [](TCacheClass& c) {
             // The item types differ, so the lambdas take auto&. Storages have their number reset
             // in the storage row further down.
             ForEach(c.Methods, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Properties, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Parameters, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Indices, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.ForeignKeys, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Triggers, [](auto& x) { x.SequenceNumber = 0; });
             ForEach(c.Projections, [](auto& x) { x.SequenceNumber = 0; });
         }},
        {"property: TypeKind and its UDL texts are not written",
         [](TCacheClass& c) {
             ForEach(c.Properties, [](TCacheProperty& p) {
                 p.TypeKind = tkNone;
                 // This is the property's own list of texts. The class-level UDLTexts are kept and
                 // lose only their ClassName, in a later row.
                 p.UDLTexts.Clear();
             });
         }},
        {"property: SqlListType comes back in upper case",
         [](TCacheClass& c) {
             // A value such as "Delimited" is expected back as "DELIMITED"; an empty one stays
             // empty.
             ForEach(c.Properties, [](TCacheProperty& p) { p.SqlListType = Upper(p.SqlListType); });
         }},
        {"query: ContainId and RowSpec are not written",
         [](TCacheClass& c) {
             ForEach(c.Queries, [](TCacheQuery& q) {
                 q.ContainId = false;
                 q.RowSpec.clear();
             });
         }},
        {"index: its parameters are not written",
         [](TCacheClass& c) { ForEach(c.Indices, [](TCacheIndex& x) { x.Parameters.clear(); }); }},
        {"trigger: Event and Time come back in lower case; Final and SqlName are read only",
         [](TCacheClass& c) {
             ForEach(c.Triggers, [](TCacheTrigger& t) {
                 t.Event = Lower(t.Event);
                 t.Time = Lower(t.Time);
                 t.Final = false;
                 t.SqlName.clear();
             });
         }},
        {"UDL text: its class name is not written",
         [](TCacheClass& c) {
             ForEach(c.UDLTexts, [](TCacheUDLTextDefinition& u) { u.ClassName.clear(); });
         }},
        {"storage: Final, SequenceNumber, StreamLocation, SqlRowIdProperty, the storage's own SQL keywords "
         "and "
         "IdExpression are not written; SqlChildSub only in the SQL form",
         [](TCacheClass& c) {
             for (int i = 0; i < c.Storages.Count(); ++i) {
                 TStorageDefinition& s = c.Storages.GetItem(i);
                 // A storage counts as the SQL form only if it has a binding and that binding
                 // holds at least one map. A binding without maps is treated like none:
                 // SqlChildSub and SQLMaps are expected to be gone after reading. The flag is
                 // taken before any edit to s, so clearing SQLMaps below cannot affect it.
                 const bool sqlForm = s.GetSQLBinding() && s.GetSQLBinding()->Maps.Count() > 0;
                 s.Final = false;
                 s.SequenceNumber = 0;
                 s.StreamLocation = s.SqlRowIdProperty = s.SqlRowIdName = s.SqlIdExpression = {};
                 s.SqlTableNumber = s.IdExpression = {};
                 if (!sqlForm) {
                     s.SqlChildSub.clear();
                     s.SQLMaps.Clear();
                 }
                 // The Value of a data definition is expected empty in both forms of storage, so
                 // this loop stands outside the test of sqlForm.
                 for (int k = 0; k < s.DataDefinitions.Count(); ++k)
                     s.DataDefinitions.GetItem(k).Value.clear();
             }
         }},
        {"SQL storage: the binding's Global and NodeStructure, a map's Condition, ConditionFields, "
         "RowReference "
         "and ConditionalWithHostVars, a subscript's DataAccess and NullMarker are not written; a "
         "subscript's "
         "AccessType is written but read as an unknown tag",
         [](TCacheClass& c) {
             for (int i = 0; i < c.Storages.Count(); ++i) {
                 TSQLDefinition* b = c.Storages.GetItem(i).GetSQLBinding();
                 // A storage need not have a binding, and the pointer is then null. The row before
                 // this one has already run, so a storage not in the SQL form arrives here with
                 // its SQLMaps cleared.
                 if (!b)
                     continue;
                 b->Global = b->NodeStructure = {};
                 for (int m = 0; m < b->Maps.Count(); ++m) {
                     TSQLMapDefinition& map = b->Maps.GetItem(m);
                     map.Condition = map.ConditionFields = map.RowReference = {};
                     map.ConditionalWithHostVars = false;
                     for (int s = 0; s < map.Subscripts.Count(); ++s) {
                         TSQLMapSubscriptDefinition& sub = map.Subscripts.GetItem(s);
                         sub.DataAccess = sub.NullMarker = sub.AccessType = {};
                     }
                 }
             }
         }},
    };
    return losses;
}

// Both classes are taken as const and the edits go to a local copy, so a test can go on using its
// original after the call. The fatal checks inside return from this function only; the calling
// test continues.
inline void ExpectSameButTheLosses(const TCacheClass& original, const TCacheClass& read) {
    TCacheClass expected;
    // The name is set by a call of its own before Assign, and it is also compared on its own
    // below, apart from the header.
    expected.SetClassName(original.Name);
    expected.Assign(original);
    for (const TLoss& loss : Losses())
        loss.apply(expected);

    EXPECT_EQ(read.Name, expected.Name);
    // The casts pick the header's own comparison, so a difference in a header field is reported
    // apart from one in the member lists.
    EXPECT_EQ(static_cast<const TCacheClassHeader&>(read), static_cast<const TCacheClassHeader&>(expected));
    EXPECT_EQ(read.Methods, expected.Methods);
    EXPECT_EQ(read.Properties, expected.Properties);
    EXPECT_EQ(read.Queries, expected.Queries);
    EXPECT_EQ(read.Parameters, expected.Parameters);
    EXPECT_EQ(read.Indices, expected.Indices);
    EXPECT_EQ(read.ForeignKeys, expected.ForeignKeys);
    EXPECT_EQ(read.Triggers, expected.Triggers);
    EXPECT_EQ(read.Projections, expected.Projections);
    EXPECT_EQ(read.UDLTexts, expected.UDLTexts);
    // Fatal, because the loop below uses the index of one list to reach into the other.
    ASSERT_EQ(read.Storages.Count(), expected.Storages.Count());
    for (int i = 0; i < read.Storages.Count(); ++i) {
        SCOPED_TRACE(read.Storages.GetItem(i).Name);
        const TStorageDefinition& r = read.Storages.GetItem(i);
        const TStorageDefinition& x = expected.Storages.GetItem(i);
        // This comparison decides for the whole storage. It is not fatal, so the narrower checks
        // after it still run and show which part differs.
        EXPECT_EQ(r, x);
        // Where they part, by level.
        EXPECT_EQ(static_cast<const TStorageDefinitionFields&>(r),
                  static_cast<const TStorageDefinitionFields&>(x));
        EXPECT_EQ(r.DataDefinitions, x.DataDefinitions);
        EXPECT_EQ(r.IndexDefinitions, x.IndexDefinitions);
        ASSERT_EQ(r.SQLMaps.Count(), x.SQLMaps.Count());
        // The descent into the maps is done for exactly one SQL definition. With none there is
        // nothing to descend into, and with several a difference is still caught by the whole
        // comparison above, only with less detail.
        if (r.SQLMaps.Count() == 1) {
            const TSQLDefinition& rb = r.SQLMaps.GetItem(0);
            const TSQLDefinition& xb = x.SQLMaps.GetItem(0);
            EXPECT_EQ(static_cast<const TSQLDefinitionFields&>(rb),
                      static_cast<const TSQLDefinitionFields&>(xb));
            // Equal counts are needed before both map lists are indexed with m. A mismatch ends
            // the function, so the storages after this one are not compared.
            ASSERT_EQ(rb.Maps.Count(), xb.Maps.Count());
            for (int m = 0; m < rb.Maps.Count(); ++m) {
                const TSQLMapDefinition& rm = rb.Maps.GetItem(m);
                const TSQLMapDefinition& xm = xb.Maps.GetItem(m);
                EXPECT_EQ(static_cast<const TSQLMapDefinitionFields&>(rm),
                          static_cast<const TSQLMapDefinitionFields&>(xm));
                EXPECT_EQ(rm.Data, xm.Data);
                EXPECT_EQ(rm.RowIdSpecs, xm.RowIdSpecs);
                EXPECT_EQ(rm.Subscripts, xm.Subscripts);
            }
        }
    }
}

} // namespace fenrik::xmltest
