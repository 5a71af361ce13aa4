// Finding, deleting and copying members, and copying whole classes.

#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;

// Names are compared with case and in full, and the search runs from the front of the list. Three
// methods differ only in case or not at all, so results are checked by address and index instead
// of by name.
TEST(ClassMembers, FindIsExactAndTakesTheFirstOfEqualNames) {
    TCacheClass cls;
    cls.FullyLoaded = true; // nothing to ask the server
    cls.SetClassName("App.Form1");
    TCacheMethod& upper = cls.AddMethod("Run");
    TCacheMethod& lower = cls.AddMethod("run");
    TCacheMethod& second = cls.AddMethod("Run");
    upper.Description = "first";
    second.Description = "second";

    // The references taken above must outlive the later AddMethod calls, so adding a member may
    // not move the ones already in the list.
    EXPECT_EQ(cls.FindMethod("Run"), &upper);
    EXPECT_EQ(cls.FindMethod("run"), &lower);
    EXPECT_EQ(cls.FindMethod("RUN"), nullptr);
    EXPECT_EQ(cls.IndexOfMethod("Run"), 0);
    EXPECT_EQ(cls.IndexOfMethod("run"), 1);
    // A leading part of a name is no match.
    EXPECT_EQ(cls.IndexOfMethod("Ru"), -1);

    // Each find looks in its own list, whatever else has the name.
    cls.AddIndex("Key");
    // The key is kept as a reference so that FindTrigger can be shown to return the trigger and
    // not the index, property or parameter of the same name.
    TCacheTrigger& trigger = cls.AddTrigger("Key");
    cls.AddProperty("Key");
    cls.AddParameter("Key");
    EXPECT_EQ(cls.FindTrigger("Key"), &trigger);
    EXPECT_EQ(cls.IndexOfTrigger("Key"), 0);
    EXPECT_EQ(cls.FindIndex("Key"), &cls.Indices[0]);
    EXPECT_EQ(cls.FindProperty("Key"), &cls.Properties[0]);
    EXPECT_EQ(cls.FindParameter("Key"), &cls.Parameters[0]);
    EXPECT_EQ(cls.FindQuery("Key"), nullptr);
    EXPECT_EQ(cls.IndexOfQuery("Key"), -1);
    EXPECT_EQ(cls.FindProperty("key"), nullptr);

    // Deleting removes the first match only; an absent name changes nothing.
    cls.DeleteMethod("Run");
    // The list was Run, run, Run; it is now run, Run, and a search for Run reaches the one
    // described as second.
    ASSERT_EQ(cls.Methods.Count(), 2);
    EXPECT_EQ(cls.FindMethod("Run")->Description, "second");
    // Differs from the remaining names only in case, so it must delete nothing.
    cls.DeleteMethod("RUN");
    cls.DeleteProperty("nothing");
    cls.DeleteQuery("nothing");
    cls.DeleteParameter("key");
    EXPECT_EQ(cls.Methods.Count(), 2);
    EXPECT_EQ(cls.Parameters.Count(), 1);
    cls.DeleteParameter("Key");
    cls.DeleteProperty("Key");
    // Counts can't be negative, so a zero sum means both lists are empty.
    EXPECT_EQ(cls.Parameters.Count() + cls.Properties.Count(), 0);
}

// Each block copies a filled member, lines up the class name where the copy function leaves it
// alone, compares the whole, and for most kinds then changes the copy to see that the original
// stays as it was.
TEST(ClassMembers, CopiesAreEqualAndIndependent) {
    TCacheProperty property = test::FilledProperty("Name");
    TCacheProperty propertyCopy;
    propertyCopy.ClassName = "App.Target";
    CopyCacheProperty(property, propertyCopy);
    // Everything is taken except the class the copy belongs to.
    EXPECT_EQ(propertyCopy.ClassName, "App.Target");
    // Equality takes in ClassName, so it has to match before the rest can be compared as a whole.
    propertyCopy.ClassName = property.ClassName;
    EXPECT_EQ(propertyCopy, property);
    // These three changes reach a parameter's text, the lines inside a nested text and the list of
    // texts itself. Sharing at any of these levels would show in the original.
    propertyCopy.Parameters[0] = "MAXLEN=1";
    propertyCopy.UDLTexts[0].Content.push_back("more");
    propertyCopy.UDLTexts.Append();
    EXPECT_EQ(property.Parameters[0], "MAXLEN=50");
    EXPECT_EQ(property.UDLTexts.Count(), 1);
    EXPECT_EQ(property.UDLTexts[0].Content.size(), 2u);

    TCacheMethod method = test::FilledMethod("Run");
    TCacheMethod methodCopy;
    CopyCacheMethod(method, methodCopy);
    // CopyCacheMethod leaves the target's class name alone, as the property copy does.
    methodCopy.ClassName = method.ClassName;
    EXPECT_EQ(methodCopy, method);
    methodCopy.Code.push_back(" q");
    EXPECT_EQ(method.Code.size(), 2u);

    TCacheQuery query = test::FilledQuery("All");
    TCacheQuery queryCopy;
    CopyCacheQuery(query, queryCopy);
    queryCopy.ClassName = query.ClassName;
    EXPECT_EQ(queryCopy, query);
    queryCopy.Parameters.clear();
    EXPECT_EQ(query.Parameters.size(), 1u);

    TCacheParameter parameter = test::FilledParameter("LIMIT");
    TCacheParameter parameterCopy;
    CopyCacheParameter(parameter, parameterCopy);
    parameterCopy.ClassName = parameter.ClassName;
    EXPECT_EQ(parameterCopy, parameter);

    TCacheUDLTextDefinition text = test::FilledUDLText("Doc");
    TCacheUDLTextDefinition textCopy;
    CopyCacheUDLText(text, textCopy);
    EXPECT_EQ(textCopy, text); // a text copy keeps the class name as well
}

// The target starts out with more than the source has: three parameters against two, and two texts
// against one. A copy that only wrote over the leading entries would leave OLDEST=3 and Stale2
// behind.
TEST(ClassMembers, PropertyCopyReplacesTheTargetsTextsAndParameters) {
    TCacheProperty source = test::FilledProperty("P");
    TCacheProperty target;
    target.Parameters = {"OLD=1", "OLDER=2", "OLDEST=3"};
    target.UDLTexts.Append(std::make_unique<TCacheUDLTextDefinition>(test::FilledUDLText("Stale1")));
    target.UDLTexts.Append(std::make_unique<TCacheUDLTextDefinition>(test::FilledUDLText("Stale2")));
    CopyCacheProperty(source, target);
    EXPECT_EQ(target.Parameters, source.Parameters);
    ASSERT_EQ(target.UDLTexts.Count(), 1);
    EXPECT_EQ(target.UDLTexts[0].Name, "Doc");
    // The text must be an object of the target's own, not the source's put into a second list.
    EXPECT_NE(&target.UDLTexts[0], &source.UDLTexts[0]);
}

namespace {

// A class with something in every part that a copy takes.
void FillClass(TCacheClass& cls) {
    // Values here differ from those of a new class, so that a field left out of a copy shows up as
    // a difference.
    cls.SetClassName("App.Source");
    cls.Description = "Source class";
    cls.Super = "%Persistent,App.Base";
    cls.Persistent = true;
    cls.SqlTableName = "Src";
    cls.StorageStrategy = "Custom";
    cls.SoapBindingStyle = "rpc";
    cls.SoapBodyUse = "encoded";
    cls.Modified = true;
    cls.FullyLoaded = true;
    // Append takes ownership through the unique_ptr, so the list holds its own copy of the filled
    // member.
    cls.Properties.Append(std::make_unique<TCacheProperty>(test::FilledProperty("A")));
    cls.Properties.Append(std::make_unique<TCacheProperty>(test::FilledProperty("B")));
    cls.Methods.Append(std::make_unique<TCacheMethod>(test::FilledMethod("Run")));
    cls.Queries.Append(std::make_unique<TCacheQuery>(test::FilledQuery("All")));
    cls.Parameters.Append(std::make_unique<TCacheParameter>(test::FilledParameter("LIMIT")));
    TCacheIndex& index = cls.AddIndex("Idx");
    index.Properties = "A,B";
    index.Unique = true;
    index.Parameters = {"X=1"};
    cls.AddForeignKey("FK").ReferencedClass = "App.Other";
    cls.AddTrigger("Trg").Code = "s x=1";
    cls.AddProjection("Java").Parameters = {"ROOTDIR=c:\\"};
    cls.UDLTexts.Append(std::make_unique<TCacheUDLTextDefinition>(test::FilledUDLText("Doc")));
    TStorageDefinition& storage = cls.AddStorage("Default");
    storage.DataLocation = "^SrcD";
    storage.AddSQLMap().Name = "Map1";
    // Repeated now that a storage exists: SetClassName hands the name on to the storages held at
    // that moment, and the copy test expects App.Source on this one.
    cls.SetClassName("App.Source");
    cls.Design = "object DesignForm: TDesignForm\r\nend\r\n";
    // This mark, the form flag and the stream item are set so that their absence from the copy
    // means something; they are false or empty in a new class.
    cls.HasDesign = true;
    cls.IsForm = true;
    cls.AddStreamItem("Pic", "\x01\x02", 1, 2);
}

} // namespace

// The target is named before Assign, because the members and storages it takes over are given the
// target's name.
TEST(ClassCopy, AssignGivesAnEqualIndependentClassUnderItsOwnName) {
    TCacheClass source;
    FillClass(source);

    TCacheClass copy;
    copy.SetClassName("App.Copy");
    copy.Assign(source);

    EXPECT_EQ(copy.Name, "App.Copy");
    // The casts limit the comparison to the header part. It holds although the names and the form
    // and design flags differ, so the header's equality doesn't take those in.
    EXPECT_EQ(static_cast<const TCacheClassHeader&>(copy), static_cast<const TCacheClassHeader&>(source));
    EXPECT_EQ(copy.Design, source.Design);
    // The server-given form flags, the design mark and the stream items are the caller's to set.
    EXPECT_FALSE(copy.IsForm);
    EXPECT_FALSE(copy.HasDesign);
    EXPECT_EQ(copy.StreamItems.Count(), 0);

    // Members and storages are equal but for the class they belong to.
    auto sameApartFromClass = [&](auto& copies, const auto& originals) {
        // A failed ASSERT leaves only the lambda, so the lists after it are still checked.
        ASSERT_EQ(copies.Count(), originals.Count());
        for (int i = 0; i < copies.Count(); ++i) {
            EXPECT_EQ(copies[i].ClassName, "App.Copy");
            // A copy by value, so putting the new class name on it leaves the source untouched;
            // everything else must then be equal.
            auto expected = originals[i];
            expected.ClassName = "App.Copy";
            EXPECT_EQ(copies[i], expected) << copies[i].Name;
        }
    };
    sameApartFromClass(copy.Properties, source.Properties);
    sameApartFromClass(copy.Methods, source.Methods);
    sameApartFromClass(copy.Queries, source.Queries);
    sameApartFromClass(copy.Parameters, source.Parameters);
    sameApartFromClass(copy.Indices, source.Indices);
    sameApartFromClass(copy.ForeignKeys, source.ForeignKeys);
    sameApartFromClass(copy.Triggers, source.Triggers);
    sameApartFromClass(copy.Projections, source.Projections);
    sameApartFromClass(copy.UDLTexts, source.UDLTexts);
    ASSERT_EQ(copy.Storages.Count(), 1);
    EXPECT_EQ(copy.Storages.GetItem(0).ClassName, "App.Copy");
    EXPECT_EQ(source.Storages.GetItem(0).ClassName, "App.Source");
    // Storages are compared as a whole list, so the one expected difference is put back on the
    // copy first. Its storage carries App.Source for the remainder of the test.
    copy.Storages.GetItem(0).ClassName = "App.Source";
    EXPECT_TRUE(copy.Storages == source.Storages);

    // Changing the copy leaves the source alone.
    copy.Properties[0].Parameters.push_back("Z=1");
    copy.Methods[0].Code.clear();
    // Goes from the storage through its SQL binding to a map, the deepest level checked; a shared
    // binding would rename the source's Map1 too.
    copy.Storages.GetItem(0).GetSQLBinding()->Maps.GetItem(0).Name = "Changed";
    copy.Description = "changed";
    EXPECT_EQ(source.Properties[0].Parameters.size(), 2u);
    EXPECT_EQ(source.Methods[0].Code.size(), 2u);
    EXPECT_EQ(source.Storages.GetItem(0).GetSQLBinding()->Maps.GetItem(0).Name, "Map1");
    EXPECT_EQ(source.Description, "Source class");
}

// Assign treats the parts of a filled target differently. Properties are added behind those
// already there, storages are replaced, and stream items are dropped without taking the source's.
TEST(ClassCopy, AssignAppendsToMembersAlreadyThereAndReplacesStorages) {
    TCacheClass source;
    FillClass(source);
    TCacheClass target;
    target.SetClassName("App.Target");
    target.AddProperty("Own");
    target.AddStorage("Old");
    target.AddStreamItem("Res", "abc", 0, 3);

    target.Assign(source);
    // Own comes first, followed by the source's A and B. Assigning to a class that isn't empty can
    // therefore leave two members with one name.
    ASSERT_EQ(target.Properties.Count(), 3);
    EXPECT_EQ(target.Properties[0].Name, "Own");
    EXPECT_EQ(target.Properties[2].Name, "B");
    ASSERT_EQ(target.Storages.Count(), 1);
    EXPECT_EQ(target.Storages.GetItem(0).Name, "Default");
    // The target's Res is gone and the source's Pic was not taken.
    EXPECT_EQ(target.StreamItems.Count(), 0);
}

// A member keeps the class name it got when it was added, while storages follow every rename. Code
// that renames a class can't rely on its members' ClassName matching afterwards.
TEST(ClassCopy, RenamingMovesStoragesButNotMembers) {
    TCacheClass cls;
    cls.SetClassName("App.Old");
    cls.AddProperty("P");
    cls.AddStorage("Default");
    cls.AddStorage("Other");
    cls.SetClassName("App.New");
    EXPECT_EQ(cls.Properties[0].ClassName, "App.Old");
    EXPECT_EQ(cls.Storages.GetItem(0).ClassName, "App.New");
    EXPECT_EQ(cls.Storages.GetItem(1).ClassName, "App.New");
}

// Clear removes the members, storages, stream items, design text and undo entries. The name, the
// description and the loaded mark stay, so the class still counts as fully loaded while its lists
// are empty.
TEST(ClassCopy, ClearEmptiesEverythingButTheHeader) {
    TCacheClass cls;
    FillClass(cls);
    int notices = 0;
    cls.Undo.UndoChanged = [&](TClassUndo&) { ++notices; };
    // Gives the undo list an entry, so that CanUndo being false later is the work of Clear.
    cls.Undo.Push(TUndoAction::uaChanged, cls.Properties[0]);
    // Push may raise the event as well; from here on only notices from Clear are counted.
    notices = 0;

    cls.Clear();
    // No count can be negative, so zero for the sum means that each list is empty.
    EXPECT_EQ(cls.Properties.Count() + cls.Methods.Count() + cls.Queries.Count() + cls.Parameters.Count() +
                  cls.Indices.Count() + cls.ForeignKeys.Count() + cls.Triggers.Count() +
                  cls.Projections.Count() + cls.UDLTexts.Count() + cls.Storages.Count() +
                  cls.StreamItems.Count(),
              0);
    EXPECT_TRUE(cls.Design.empty());
    EXPECT_FALSE(cls.Undo.CanUndo());
    // One notice for the whole Clear, however many lists it empties.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(cls.Name, "App.Source");
    EXPECT_EQ(cls.Description, "Source class");
    EXPECT_TRUE(cls.FullyLoaded);
}

TEST(ClassCopy, StreamItemsHoldTheirOwnCopy) {
    TCacheClass cls;
    // The length is given because the first byte is NUL, which would otherwise end the literal and
    // leave an empty string.
    std::string bytes("\x00\xFF\x10", 3);
    // The result is the index of the new item, counted from zero.
    EXPECT_EQ(cls.AddStreamItem("A", bytes, 5, 9), 0);
    EXPECT_EQ(cls.AddStreamItem("B", "", 0, 0), 1);
    // Changed after the item was added, so an item that merely referred to the caller's buffer
    // would now begin with x.
    bytes[0] = 'x';
    EXPECT_EQ(cls.StreamItems[0].Stream, std::string("\x00\xFF\x10", 3));
    // Positions are kept as given: 5 and 9 are not measured against the three bytes held.
    EXPECT_EQ(cls.StreamItems[0].StartPos, 5);
    EXPECT_EQ(cls.StreamItems[0].EndPos, 9);
    cls.ClearStreamItems();
    EXPECT_EQ(cls.StreamItems.Count(), 0);
}
