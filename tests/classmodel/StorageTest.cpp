// The storage tree: deep copies, the SQL binding, and the names a node finds through its owners.

#include "classmodel/Storage.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// One storage with something at every level of the tree.
void FillStorage(TStorageDefinition& s) {
    // Two calls must build equal trees, because the tests below compare separately filled storages
    // with each other. A new field belongs here as well, or the copy test will not cover it.
    s.Name = "Default";
    s.Type = "%Library.CacheStorage";
    s.ClassName = "App.Person";
    s.Final = true;
    s.SequenceNumber = 4;
    s.SqlChildSub = "childsub";
    s.IndexLocation = "^PersonI";
    s.IdLocation = "^PersonD";
    s.StreamLocation = "^PersonS";
    s.DefaultData = "PersonDefaultData";
    s.Description = "Main";
    s.SqlRowIdProperty = "RowId";
    s.SqlRowIdName = "ID";
    s.SqlIdExpression = "$i(^PersonD)";
    s.DataLocation = "^PersonD";
    s.State = "PersonState";
    s.SqlTableNumber = "12";
    s.IdExpression = "id";

    // Add returns a reference to the item inside the collection, so the fields are set in place
    // and nothing has to be put back.
    TStorageDataDefinition& data = s.DataDefinitions.Add();
    data.Attribute = "Name";
    data.Subscript = "1";
    data.Value = "v";
    data.Structure = "listnode";
    data.Type = "t";
    data.Location = "^L";
    data.Name = "PersonDefaultData";
    TStorageDataValueDefinition& value = data.Values.Add();
    value.Name = "1";
    value.Value = "Name";
    // This second value keeps an empty Value; the equality test uses it to show that a change from
    // empty is noticed as well.
    data.Values.Add().Name = "2";

    TStorageIndexDefinition& index = s.IndexDefinitions.Add();
    index.Location = "^PersonI(\"N\")";
    index.Name = "NameIdx";

    // Creates the binding on the first call. A storage without this call has none, and
    // GetSQLBinding returns null.
    TSQLDefinition& binding = s.EnsureSQLBinding();
    binding.Global = "^Person";
    binding.IdExpression = "x";
    binding.NodeStructure = "SUBSCRIPTED";
    binding.RowIdName = "ID";
    binding.TableNumber = "3";

    TSQLMapDefinition& map = binding.Maps.Add();
    map.Global = "^Person";
    map.Condition = "{Age}>1";
    map.ConditionFields = "Age";
    map.Name = "Master";
    map.PopulationPct = "50";
    map.PopulationType = "full";
    map.RowReference = "$$ref";
    map.Structure = "s";
    map.Type = "data";
    map.ConditionalWithHostVars = true;

    TSQLMapDataDefinition& field = map.Data.Add();
    field.Delimiter = "^";
    field.Name = "Name";
    field.Node = "0";
    field.Piece = "1";
    field.RetrievalCode = "q";
    TSQLMapRowIdSpecDefinition& rowId = map.RowIdSpecs.Add();
    rowId.Expression = "{L1}";
    rowId.Field = "ID";
    rowId.Name = "1";
    // The subscript is the deepest branch: it hangs under storage, binding and map and has two
    // collections of its own, so a copy has to descend five levels.
    TSQLMapSubscriptDefinition& sub = map.Subscripts.Add();
    sub.AccessType = "Sub";
    sub.Delimiter = "|";
    sub.Expression = "{ID}";
    sub.Name = "1";
    sub.NextCode = "n";
    sub.StartValue = "0";
    sub.StopExpression = "e";
    sub.StopValue = "9";
    sub.DataAccess = "d";
    sub.LoopInitValue = "i";
    sub.NullMarker = "-";
    TSQLMapInvalidCondition& invalid = sub.InvalidConditions.Add();
    invalid.Expression = "{L1}<0";
    invalid.Name = "Neg";
    TSQLMapSubAccessvar& var = sub.AccessVars.Add();
    var.Code = "s {1D1}=1";
    var.Name = "1";
    var.Variable = "{1D1}";
}

} // namespace

TEST(StorageTree, AssignCopiesTheWholeSubtreeIndependently) {
    TStorageDefinitions source;
    FillStorage(source.Add());
    source.Add().Name = "Second";

    TStorageDefinitions copy;
    // Assign must replace and not append: with this item kept, the count would be 3 instead of 2.
    copy.Add().Name = "Leftover";
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 2);
    // Equality compares contents, not addresses, so separate trees can be equal.
    EXPECT_TRUE(copy == source);

    const TSQLMapDefinition& copiedMap = copy.GetItem(0).GetSQLBinding()->Maps.GetItem(0);
    EXPECT_EQ(copiedMap.ConditionFields, "Age");
    EXPECT_EQ(copiedMap.RowReference, "$$ref");
    EXPECT_TRUE(copiedMap.ConditionalWithHostVars);

    // The copy's nodes answer for their own owners.
    const TSQLMapSubscriptDefinition& copiedSub = copiedMap.Subscripts.GetItem(0);
    // Each node reaches its owner through its collection. If the copy took over the source's owner
    // pointer, its names would come from the source tree.
    EXPECT_EQ(copiedSub.GetCollection()->Owner(), &copiedMap);
    EXPECT_NE(&copiedMap, &source.GetItem(0).GetSQLBinding()->Maps.GetItem(0));

    // Every level of the copy can change without touching the source.
    TStorageDefinition& s = copy.GetItem(0);
    // The changes mix edited values with an added and a cleared item, since a shared collection
    // could show up through its size as well as its contents.
    s.DataDefinitions.GetItem(0).Values.GetItem(0).Value = "changed";
    s.IndexDefinitions.GetItem(0).Location = "changed";
    TSQLMapDefinition& map = s.GetSQLBinding()->Maps.GetItem(0);
    map.Data.GetItem(0).Piece = "9";
    map.RowIdSpecs.Add();
    map.Subscripts.GetItem(0).InvalidConditions.GetItem(0).Expression = "changed";
    map.Subscripts.GetItem(0).AccessVars.Clear();
    s.Final = false;
    EXPECT_FALSE(copy == source);

    // The copy has been altered and can no longer serve as a reference, so a freshly filled tree
    // stands in for the source's first state. Had a change leaked through, this comparison would
    // fail.
    TStorageDefinitions fresh;
    FillStorage(fresh.Add());
    fresh.Add().Name = "Second";
    EXPECT_TRUE(fresh == source);
}

TEST(StorageTree, EqualityNoticesAChangeAtEachLevel) {
    TStorageDefinitions a, b;
    FillStorage(a.Add());
    FillStorage(b.Add());
    ASSERT_TRUE(a == b);

    TStorageDefinition& s = b.GetItem(0);
    TSQLMapSubscriptDefinition& sub = s.GetSQLBinding()->Maps.GetItem(0).Subscripts.GetItem(0);
    // One field from each kind of node that FillStorage builds. The pointers lead straight into b,
    // so b must not gain or lose items while the loop runs.
    std::string* fields[] = {
        &s.SqlTableNumber,
        &s.DataDefinitions.GetItem(0).Attribute,
        &s.DataDefinitions.GetItem(0).Values.GetItem(1).Value,
        &s.IndexDefinitions.GetItem(0).Name,
        &s.GetSQLBinding()->TableNumber,
        &s.GetSQLBinding()->Maps.GetItem(0).Type,
        &s.GetSQLBinding()->Maps.GetItem(0).Data.GetItem(0).RetrievalCode,
        &s.GetSQLBinding()->Maps.GetItem(0).RowIdSpecs.GetItem(0).Field,
        &sub.NullMarker,
        &sub.InvalidConditions.GetItem(0).Name,
        &sub.AccessVars.GetItem(0).Variable,
    };
    for (std::string* field : fields) {
        // Only one field differs at a time: it is changed, compared and put back. Appending a
        // character also works for the empty field.
        std::string kept = *field;
        *field += "!";
        EXPECT_FALSE(a == b) << kept;
        *field = kept;
        // Shows that the trees are equal again, so the next turn's difference can come only from
        // its own field.
        EXPECT_TRUE(a == b) << kept;
    }
}

TEST(StorageTree, ReadingTheBindingNeverCreatesOne) {
    TStorageDefinitions storages;
    TStorageDefinition& s = storages.Add();
    const TStorageDefinition& readOnly = s;
    // The const and the non-const call both return null here, and the count shows that neither
    // created a binding as a side effect.
    EXPECT_EQ(s.GetSQLBinding(), nullptr);
    EXPECT_EQ(readOnly.GetSQLBinding(), nullptr);
    EXPECT_EQ(s.SQLMaps.Count(), 0);

    // Adding a map brings the binding; later maps share it.
    TSQLMapDefinition& first = s.AddSQLMap();
    TSQLMapDefinition& second = s.AddSQLMap();
    ASSERT_EQ(s.SQLMaps.Count(), 1);
    TSQLDefinition* binding = s.GetSQLBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->Maps.Count(), 2);
    // The first reference still points to its item after the second Add, so callers may hold a map
    // while adding more.
    EXPECT_EQ(&binding->Maps.GetItem(0), &first);
    EXPECT_EQ(&binding->Maps.GetItem(1), &second);
    // Ensure returns the existing binding and does not replace it, which would drop its maps.
    EXPECT_EQ(&s.EnsureSQLBinding(), binding);

    // A copy of a storage without a binding has none either.
    TStorageDefinitions other;
    // Assign has to handle the null binding and must not create an empty one in the copy.
    other.Add();
    TStorageDefinitions copy;
    copy.Assign(other);
    EXPECT_EQ(copy.GetItem(0).GetSQLBinding(), nullptr);
}

TEST(StorageTree, NodesFindTheNamesOfTheirOwners) {
    TStorageDefinitions storages;
    TStorageDefinition& s = storages.Add();
    s.Name = "Default";
    s.Type = "%CacheSQLStorage";
    TSQLDefinition& binding = s.EnsureSQLBinding();
    TSQLMapDefinition& map = binding.Maps.Add();
    map.Name = "Master";
    // A second map shows that a node asks its own owner and not simply the first map of the
    // binding.
    TSQLMapDefinition& other = binding.Maps.Add();
    other.Name = "Other";

    EXPECT_EQ(binding.GetStorageName(), "Default");
    EXPECT_EQ(binding.GetStorageType(), "%CacheSQLStorage");
    EXPECT_EQ(map.GetStorageName(), "Default");
    EXPECT_EQ(other.Subscripts.Add().GetMapName(), "Other");
    EXPECT_EQ(map.Subscripts.Add().GetMapName(), "Master");
    // The storage name is found by going up from the subscript through its map and the binding to
    // the storage.
    EXPECT_EQ(map.Subscripts.GetItem(0).GetStorageName(), "Default");
    EXPECT_EQ(map.Data.Add().GetMapName(), "Master");
    EXPECT_EQ(map.Data.GetItem(0).GetStorageName(), "Default");
    EXPECT_EQ(map.RowIdSpecs.Add().GetMapName(), "Master");
    EXPECT_EQ(map.RowIdSpecs.GetItem(0).GetStorageName(), "Default");

    // Names are looked up when asked, so a renamed owner shows at once.
    s.Name = "Renamed";
    map.Name = "Renamed map";
    EXPECT_EQ(map.Subscripts.GetItem(0).GetStorageName(), "Renamed");
    EXPECT_EQ(map.Subscripts.GetItem(0).GetMapName(), "Renamed map");
}

TEST(StorageTree, ItemsKeepInsertionOrderAndDistinctIdentities) {
    TStorageDefinitions storages;
    TStorageDefinition& a = storages.Add();
    TStorageDefinition& b = storages.Add();
    a.Name = "Same";
    b.Name = "Same";
    // Names need not be unique, so the ID is what tells two items apart.
    EXPECT_NE(a.ID(), b.ID());
    EXPECT_EQ(&storages.GetItem(1), &b);
    EXPECT_EQ(a.GetCollection(), &storages);
    // After this, a refers to a deleted item and must not be used. The item b moves from index 1
    // to 0 but stays at its address, as the check below shows.
    storages.Delete(0);
    TStorageDefinition& c = storages.Add();
    // An ID derived from the count would collide here: b was added as the second item, and after
    // the delete c is the second one again.
    EXPECT_NE(c.ID(), b.ID());
    EXPECT_EQ(&storages.GetItem(0), &b);
    // Two items are left, so index 5 is out of range and raises an error instead of returning an
    // invalid reference.
    EXPECT_THROW(storages.GetItem(5), std::out_of_range);
}
