// Defaults of a new class model and of every member kind as the add operations create them.

#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// A row pairs a label with a pointer to a std::string member of TCacheClass, so one loop can read
// any listed field through cls.*field. The label appears only in the failure message; the pointer
// decides what is checked, so the two must be kept in step by hand.
struct TextField {
    const char* name;
    std::string TCacheClass::*field;
    const char* value;
};

// There is no expected value here because the loop over these rows expects false throughout. A
// flag that starts true needs its own check or an added value column.
struct FlagField {
    const char* name;
    bool TCacheClass::*field;
};

} // namespace

TEST(ClassDefaults, EveryHeaderFieldStartsAtItsDefault) {
    TCacheClass cls;
    // Only SqlCategory, OdbcType, ClientDataType and Language start non-empty. Nothing ties the
    // table to the class, so a string field added to TCacheClass goes unchecked until it gets a
    // row.
    const TextField texts[] = {
        {"Name", &TCacheClass::Name, ""},
        {"Super", &TCacheClass::Super, ""},
        {"Description", &TCacheClass::Description, ""},
        {"CompileAfter", &TCacheClass::CompileAfter, ""},
        {"IncludeCode", &TCacheClass::IncludeCode, ""},
        {"IncludeGenerator", &TCacheClass::IncludeGenerator, ""},
        {"StorageStrategy", &TCacheClass::StorageStrategy, ""},
        {"SqlRowIdName", &TCacheClass::SqlRowIdName, ""},
        {"SqlCategory", &TCacheClass::SqlCategory, "STRING"},
        {"SqlTableName", &TCacheClass::SqlTableName, ""},
        {"Design", &TCacheClass::Design, ""},
        {"Owner", &TCacheClass::Owner, ""},
        {"OdbcType", &TCacheClass::OdbcType, "VARCHAR"},
        {"SqlRoutinePrefix", &TCacheClass::SqlRoutinePrefix, ""},
        {"ViewQuery", &TCacheClass::ViewQuery, ""},
        {"ClientDataType", &TCacheClass::ClientDataType, "VARCHAR"},
        {"Language", &TCacheClass::Language, "cache"},
        {"OldName", &TCacheClass::OldName, ""},
        {"Import", &TCacheClass::Import, ""},
        {"ModificationAuxiliary", &TCacheClass::ModificationAuxiliary, ""},
        {"StoredName", &TCacheClass::StoredName, ""},
        {"PropertyClass", &TCacheClass::PropertyClass, ""},
        {"TimeChanged", &TCacheClass::TimeChanged, ""},
        {"TimeCreated", &TCacheClass::TimeCreated, ""},
        {"SoapBodyUse", &TCacheClass::SoapBodyUse, ""},
        {"SoapBindingStyle", &TCacheClass::SoapBindingStyle, ""},
    };
    // Comparing a std::string with a const char* compares contents, not addresses. EXPECT_EQ
    // doesn't stop the loop, so one run reports every wrong field by its label.
    for (const auto& t : texts)
        EXPECT_EQ(cls.*(t.field), t.value) << t.name;

    const FlagField flags[] = {
        {"Persistent", &TCacheClass::Persistent},
        {"Serial", &TCacheClass::Serial},
        {"IsForm", &TCacheClass::IsForm},
        {"IsWebForm", &TCacheClass::IsWebForm},
        {"Datatype", &TCacheClass::Datatype},
        {"Final", &TCacheClass::Final},
        {"Abstract", &TCacheClass::Abstract},
        {"System", &TCacheClass::System},
        {"SqlRowIdPrivate", &TCacheClass::SqlRowIdPrivate},
        {"DdlAllowed", &TCacheClass::DdlAllowed},
        {"FullyLoaded", &TCacheClass::FullyLoaded},
        {"Modified", &TCacheClass::Modified},
        {"HasDesign", &TCacheClass::HasDesign},
        {"Compiled", &TCacheClass::Compiled},
        {"Hidden", &TCacheClass::Hidden},
        {"ProcedureBlock", &TCacheClass::ProcedureBlock},
        {"View", &TCacheClass::View},
        {"Dynamic", &TCacheClass::Dynamic},
        {"ClassDefinitionError", &TCacheClass::ClassDefinitionError},
        {"NoContext", &TCacheClass::NoContext},
    };
    for (const auto& f : flags)
        EXPECT_FALSE(cls.*(f.field)) << f.name;

    // The two version fields start differently: -1 for the integer one, 0.0 for the other. Code
    // that tests for an unset version can't use the same value for both.
    EXPECT_EQ(cls.ServerVersion, -1);
    EXPECT_EQ(cls.ServerVersionEx, 0.0);
    EXPECT_FALSE(cls.OnProgress);
    // One sum covers all eleven lists. It is zero only when each is empty, since counts don't go
    // negative, but a failure shows the total and not which list held something.
    EXPECT_EQ(cls.Properties.Count() + cls.Methods.Count() + cls.Queries.Count() + cls.Parameters.Count() +
                  cls.Indices.Count() + cls.ForeignKeys.Count() + cls.Triggers.Count() +
                  cls.Projections.Count() + cls.UDLTexts.Count() + cls.Storages.Count() +
                  cls.StreamItems.Count(),
              0);
    EXPECT_EQ(cls.Undo.Capacity, 25);
    // The undo part points back at the very object that contains it, so the check compares
    // addresses.
    EXPECT_EQ(cls.Undo.Owner, &cls);
    EXPECT_FALSE(cls.Undo.CanUndo());
}

// The class name is set before anything is added, because the expected records carry it. Each add
// call sits inside an assertion and also changes cls, so removing or repeating one breaks the
// counts at the end.
TEST(ClassDefaults, AddedMembersTakeTheirKindsDefaultsAndTheClassName) {
    TCacheClass cls;
    cls.SetClassName("App.Person");

    // Each added member equals a record built from the kind's documented defaults.
    TCacheProperty property;
    property.Name = "Age";
    property.ClassName = "App.Person";
    // The expected record is itself default-built, so a changed default would alter both sides of
    // the comparison below and still pass. Naming the value here catches that.
    EXPECT_EQ(property.Collection, ckNone);
    EXPECT_EQ(cls.AddProperty("Age"), property);

    TCacheMethod method;
    method.Name = "Run";
    method.ClassName = "App.Person";
    // These four texts are pinned for the same reason: comparing two default-built methods can't
    // show that a default has changed.
    EXPECT_EQ(method.CodeMode, "code");
    EXPECT_EQ(method.Language, "cache");
    EXPECT_EQ(method.SoapBindingStyle, "document");
    EXPECT_EQ(method.SoapBodyUse, "literal");
    EXPECT_EQ(cls.AddMethod("Run"), method);

    TCacheQuery query;
    query.Name = "All";
    query.ClassName = "App.Person";
    EXPECT_EQ(cls.AddQuery("All"), query);

    TCacheParameter parameter;
    parameter.Name = "LIMIT";
    parameter.ClassName = "App.Person";
    EXPECT_EQ(cls.AddParameter("LIMIT"), parameter);

    TCacheIndex index;
    index.Name = "NameIdx";
    index.ClassName = "App.Person";
    EXPECT_EQ(cls.AddIndex("NameIdx"), index);

    TForeignKey key;
    key.Name = "FK";
    key.ClassName = "App.Person";
    EXPECT_EQ(cls.AddForeignKey("FK"), key);

    TCacheTrigger trigger;
    trigger.Name = "T1";
    trigger.ClassName = "App.Person";
    EXPECT_EQ(cls.AddTrigger("T1"), trigger);

    // A projection's class is filled by the loader, not by the add.
    TCacheProjection projection;
    projection.Name = "Java";
    // This is read before AddProjection runs, so the type comes from the record's own default and
    // not from the add.
    EXPECT_EQ(projection.Type, "%Projection.Java");
    EXPECT_EQ(cls.AddProjection("Java"), projection);

    // A new UDL text belongs to no list yet.
    auto text = cls.NewUDLText("Doc");
    TCacheUDLTextDefinition expectedText;
    expectedText.Name = "Doc";
    EXPECT_EQ(*text, expectedText);
    // Creating the text leaves the list alone. The caller holds it and has to move it into
    // UDLTexts with Append for it to count.
    EXPECT_EQ(cls.UDLTexts.Count(), 0);

    TStorageDefinition& storage = cls.AddStorage("Default");
    EXPECT_EQ(storage.Name, "Default");
    // Unlike the properties and methods above, a storage doesn't take the class name, even though
    // cls already has one.
    EXPECT_EQ(storage.ClassName, "");
    EXPECT_EQ(storage.DataDefinitions.Count() + storage.IndexDefinitions.Count() + storage.SQLMaps.Count(),
              0);
    EXPECT_EQ(cls.Storages.Count(), 1);

    // Each add ran once above, so a count of 1 shows that the returned member was also put in its
    // list, and only once.
    EXPECT_EQ(cls.Properties.Count(), 1);
    EXPECT_EQ(cls.Methods.Count(), 1);
    EXPECT_EQ(cls.Queries.Count(), 1);
    EXPECT_EQ(cls.Parameters.Count(), 1);
    EXPECT_EQ(cls.Indices.Count(), 1);
    EXPECT_EQ(cls.ForeignKeys.Count(), 1);
    EXPECT_EQ(cls.Triggers.Count(), 1);
    EXPECT_EQ(cls.Projections.Count(), 1);
}

// Both lookups match the whole text exactly. "%string" differs from "%String" in case and
// "%Integer " has a trailing space, so both give tkOther, as does the longer "%Library.String".
// Only the empty type gives tkNone.
TEST(ClassDefaults, TypeAndCollectionKinds) {
    const struct {
        const char* type;
        std::uint8_t kind;
    } types[] = {
        {"", tkNone},
        {"%Integer", tkInteger},
        {"%Boolean", tkBoolean},
        {"%String", tkString},
        {"%Date", tkDate},
        {"%Time", tkTime},
        {"%CacheString", tkString},
        {"%Library.String", tkOther},
        {"%string", tkOther},
        {"App.Address", tkOther},
        {"%Integer ", tkOther},
    };
    for (const auto& t : types)
        EXPECT_EQ(TypeKindOf(t.type), t.kind) << '"' << t.type << '"';

    const struct {
        const char* text;
        std::uint8_t kind;
    } collections[] = {
        {"array", ckArray},
        {"binarystream", ckBinaryStream},
        {"characterstream", ckCharacterStream},
        {"list", ckList},
        {"", ckNone},
        {"List", ckNone},
    };
    for (const auto& c : collections)
        EXPECT_EQ(CollectionKindOf(c.text), c.kind) << '"' << c.text << '"';
    // An unknown text keeps what the property had.
    EXPECT_EQ(CollectionKindOf("set", ckArray), ckArray);
}
