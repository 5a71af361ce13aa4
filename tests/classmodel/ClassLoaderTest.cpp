// Loading a class from the server's class dictionary: golden transcripts of the whole exchange at
// major versions 3, 4 and 5 over the socket connection, and focused cases of the version gates,
// streams read in several pieces, reloads, progress and refused names.

#include "classmodel/ClassLoader.h"
#include "Fixtures.h"
#include "classmodel/ClassServer.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "serverlink/DictionaryFields.h"
#include "serverlink/ListCodec.h"
#include "support/FakeServer.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace fenrik;
using namespace fenrik::test;
using fenrik::dictionary::FillFieldFormat;

namespace {

// ---- The model as text -------------------------------------------------------------------------

class TDump {
public:
    // Each value takes one output line of the form key=value. Text goes through Escape first, so a
    // value with line breaks cannot be mistaken for several entries when the dump is compared with
    // a golden file.
    void Add(const std::string& key, const std::string& v) { out_ += key + "=" + Escape(v) + "\n"; }
    // Pass text as std::string, not as a literal: a const char* converts to bool by a standard
    // conversion, which C++ prefers to building a std::string, so a literal would land here and
    // print as true.
    void Add(const std::string& key, bool v) { out_ += key + "=" + (v ? "true" : "false") + "\n"; }
    void Add(const std::string& key, std::int32_t v) { out_ += key + "=" + std::to_string(v) + "\n"; }
    // Goes through the int32_t overload, so a one-byte field appears as a decimal number: the
    // value 65 prints as 65, not as the letter A.
    void Add(const std::string& key, std::uint8_t v) { Add(key, static_cast<std::int32_t>(v)); }
    // A list gives one line per element: {"a", "b"} under the key Import becomes Import[0]=a and
    // Import[1]=b. An empty list adds no line at all, so the golden text shows it by the absence
    // of the key.
    void Add(const std::string& key, const TStringList& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            Add(key + "[" + std::to_string(i) + "]", v[i]);
    }
    void Add(const std::string& key, const TCodeLines& v) { Add(key, v.ToList()); }
    const std::string& Text() const { return out_; }

private:
    // Keeps a value on one line and keeps the mapping unambiguous. CR and LF become \r and \n, and
    // a backslash is doubled, so a real line break and the two typed characters \n still print
    // differently.
    static std::string Escape(const std::string& v) {
        std::string e;
        for (char c : v)
            e += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : std::string(1, c);
        return e;
    }
    std::string out_;
};

// The member name itself becomes the key: DUMP(x, p, Name) with p = "Method[0]." writes
// Method[0].Name=... . Renaming a member of the model therefore changes the golden text. The macro
// writes into a variable called d, which must be in scope where it is used.
#define DUMP(obj, prefix, field) d.Add(prefix + #field, (obj).field)

// Shared by the texts of the class and those of a property. The caller passes the whole prefix
// with its closing dot, such as Property[0].UDLText[1]., so both kinds print the same fields under
// different keys.
void DumpUDLText(TDump& d, const std::string& p, const TCacheUDLTextDefinition& t) {
    DUMP(t, p, Name);
    DUMP(t, p, SequenceNumber);
    DUMP(t, p, TextType);
    DUMP(t, p, ClassName);
    DUMP(t, p, Content);
}

// Turns the whole model into text in a fixed order: the class fields first, then each collection
// by index. The golden files depend on this order, so moving a DUMP line or adding one for a new
// field means renewing the .model files of all three versions.
std::string DumpModel(const TCacheClass& c) {
    TDump d;
    const std::string h = "Class.";
    DUMP(c, h, Name);
    DUMP(c, h, OldName);
    // The completeness mark is part of the text, so the golden files also pin whether a load
    // leaves the model marked as fully read.
    DUMP(c, h, FullyLoaded);
    DUMP(c, h, Persistent);
    DUMP(c, h, Serial);
    DUMP(c, h, Datatype);
    DUMP(c, h, View);
    DUMP(c, h, Super);
    DUMP(c, h, Description);
    DUMP(c, h, Final);
    DUMP(c, h, Abstract);
    DUMP(c, h, System);
    DUMP(c, h, IncludeCode);
    DUMP(c, h, IncludeGenerator);
    DUMP(c, h, CompileAfter);
    DUMP(c, h, StorageStrategy);
    DUMP(c, h, SqlCategory);
    DUMP(c, h, SqlRowIdName);
    DUMP(c, h, SqlRowIdPrivate);
    DUMP(c, h, SqlTableName);
    DUMP(c, h, DdlAllowed);
    DUMP(c, h, Owner);
    DUMP(c, h, Hidden);
    DUMP(c, h, Language);
    DUMP(c, h, ClientDataType);
    DUMP(c, h, OdbcType);
    DUMP(c, h, SqlRoutinePrefix);
    DUMP(c, h, ViewQuery);
    DUMP(c, h, ProcedureBlock);
    DUMP(c, h, ClassDefinitionError);
    DUMP(c, h, Import);
    DUMP(c, h, ModificationAuxiliary);
    DUMP(c, h, StoredName);
    DUMP(c, h, NoContext);
    DUMP(c, h, PropertyClass);
    DUMP(c, h, TimeChanged);
    DUMP(c, h, TimeCreated);
    DUMP(c, h, Dynamic);
    DUMP(c, h, SoapBindingStyle);
    DUMP(c, h, SoapBodyUse);
    DUMP(c, h, IsForm);
    DUMP(c, h, IsWebForm);
    DUMP(c, h, HasDesign);
    DUMP(c, h, Design);
    // Collections are written by position, not by name, so the order in which the loader adds
    // members is tested too. An empty collection leaves no trace in the text.
    for (int i = 0; i < c.Projections.Count(); ++i) {
        const auto& x = c.Projections[i];
        const std::string p = "Projection[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, SequenceNumber);
        DUMP(x, p, Type);
        DUMP(x, p, ClassName);
        DUMP(x, p, Parameters);
    }
    for (int i = 0; i < c.UDLTexts.Count(); ++i)
        DumpUDLText(d, "UDLText[" + std::to_string(i) + "].", c.UDLTexts[i]);
    for (int i = 0; i < c.Methods.Count(); ++i) {
        const auto& x = c.Methods[i];
        const std::string p = "Method[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, ClassMethodItem);
        DUMP(x, p, ClassMethod);
        DUMP(x, p, Private);
        DUMP(x, p, Final);
        DUMP(x, p, SqlProc);
        DUMP(x, p, ReturnType);
        DUMP(x, p, HasReturnType);
        DUMP(x, p, ReturnKind);
        DUMP(x, p, FormalSpec);
        DUMP(x, p, CodeMode);
        DUMP(x, p, WebMethod);
        DUMP(x, p, ClientMethod);
        DUMP(x, p, Code);
        DUMP(x, p, Abstract);
        DUMP(x, p, ProcedureBlock);
        DUMP(x, p, SequenceNumber);
        DUMP(x, p, ServerOnly);
        DUMP(x, p, SoapBindingStyle);
        DUMP(x, p, SoapBodyUse);
        DUMP(x, p, SqlProcExt);
        DUMP(x, p, SoapNameSpace);
        DUMP(x, p, GenerateAfter);
        DUMP(x, p, NotForProperty);
        DUMP(x, p, NotInheritable);
        DUMP(x, p, SqlName);
        DUMP(x, p, PlaceAfter);
        DUMP(x, p, Language);
        DUMP(x, p, ClientName);
        DUMP(x, p, WebMethodItem);
        DUMP(x, p, PublicList);
    }
    for (int i = 0; i < c.Properties.Count(); ++i) {
        const auto& x = c.Properties[i];
        const std::string p = "Property[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, Collection);
        DUMP(x, p, Type);
        DUMP(x, p, TypeKind);
        DUMP(x, p, InitialExpression);
        DUMP(x, p, Private);
        DUMP(x, p, Calculated);
        DUMP(x, p, Required);
        DUMP(x, p, Final);
        DUMP(x, p, MultiDimensional);
        DUMP(x, p, Transient);
        DUMP(x, p, SqlCollation);
        DUMP(x, p, SqlColumnNumber);
        DUMP(x, p, SqlComputeCode);
        DUMP(x, p, SqlComputeOnChange);
        DUMP(x, p, SqlComputed);
        DUMP(x, p, SqlFieldName);
        DUMP(x, p, SqlListDelimiter);
        DUMP(x, p, SqlListType);
        DUMP(x, p, ClientName);
        DUMP(x, p, NotInheritable);
        DUMP(x, p, ReadOnly);
        DUMP(x, p, Relationship);
        DUMP(x, p, Cardinality);
        DUMP(x, p, Inverse);
        DUMP(x, p, SequenceNumber);
        DUMP(x, p, Parameters);
        // These texts belong to the property, so their index starts again at zero for each
        // property and their keys extend the property's own prefix.
        for (int j = 0; j < x.UDLTexts.Count(); ++j)
            DumpUDLText(d, p + "UDLText[" + std::to_string(j) + "].", x.UDLTexts[j]);
    }
    for (int i = 0; i < c.Queries.Count(); ++i) {
        const auto& x = c.Queries[i];
        const std::string p = "Query[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, Type);
        DUMP(x, p, FormalSpec);
        DUMP(x, p, SqlProc);
        DUMP(x, p, SqlQuery);
        DUMP(x, p, SqlView);
        DUMP(x, p, SqlViewName);
        DUMP(x, p, SqlName);
        DUMP(x, p, Private);
        DUMP(x, p, Final);
        DUMP(x, p, NotInheritable);
        DUMP(x, p, WebMethod);
        DUMP(x, p, Parameters);
    }
    for (int i = 0; i < c.Parameters.Count(); ++i) {
        const auto& x = c.Parameters[i];
        const std::string p = "Parameter[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, Default);
        DUMP(x, p, Final);
        DUMP(x, p, Type);
        DUMP(x, p, Flags);
        DUMP(x, p, Constraint);
        DUMP(x, p, SequenceNumber);
    }
    for (int i = 0; i < c.Indices.Count(); ++i) {
        const auto& x = c.Indices[i];
        const std::string p = "Index[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, Properties);
        DUMP(x, p, Condition);
        DUMP(x, p, Data);
        DUMP(x, p, Extent);
        DUMP(x, p, IdKey);
        DUMP(x, p, PrimaryKey);
        DUMP(x, p, Unique);
        DUMP(x, p, SqlName);
        DUMP(x, p, Type);
        DUMP(x, p, SequenceNumber);
        DUMP(x, p, Parameters);
    }
    for (int i = 0; i < c.ForeignKeys.Count(); ++i) {
        const auto& x = c.ForeignKeys[i];
        const std::string p = "ForeignKey[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, OnDelete);
        DUMP(x, p, OnUpdate);
        DUMP(x, p, Properties);
        DUMP(x, p, ReferencedClass);
        DUMP(x, p, ReferencedKey);
        DUMP(x, p, SqlName);
        DUMP(x, p, SequenceNumber);
    }
    for (int i = 0; i < c.Triggers.Count(); ++i) {
        const auto& x = c.Triggers[i];
        const std::string p = "Trigger[" + std::to_string(i) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, Code);
        DUMP(x, p, Description);
        DUMP(x, p, ClassName);
        DUMP(x, p, Event);
        DUMP(x, p, Order);
        DUMP(x, p, Time);
        DUMP(x, p, Final);
        DUMP(x, p, SqlName);
        DUMP(x, p, SequenceNumber);
    }
    // Storages nest deepest, and each level adds its index to the prefix of the level above. A key
    // can read Storage[0].SQL.Map[1].Subscript[0].AccessVar[2].Code, which leads straight to the
    // object that differs.
    for (int s = 0; s < c.Storages.Count(); ++s) {
        const TStorageDefinition& x = c.Storages.GetItem(s);
        const std::string p = "Storage[" + std::to_string(s) + "].";
        DUMP(x, p, Name);
        DUMP(x, p, ClassName);
        DUMP(x, p, DataLocation);
        DUMP(x, p, DefaultData);
        DUMP(x, p, Description);
        DUMP(x, p, IdLocation);
        DUMP(x, p, IndexLocation);
        DUMP(x, p, State);
        DUMP(x, p, Type);
        DUMP(x, p, Final);
        DUMP(x, p, IdExpression);
        DUMP(x, p, SqlChildSub);
        DUMP(x, p, SqlIdExpression);
        DUMP(x, p, SqlRowIdName);
        DUMP(x, p, SqlRowIdProperty);
        DUMP(x, p, SqlTableNumber);
        DUMP(x, p, SequenceNumber);
        DUMP(x, p, StreamLocation);
        for (int j = 0; j < x.IndexDefinitions.Count(); ++j) {
            const auto& y = x.IndexDefinitions.GetItem(j);
            const std::string q = p + "Index[" + std::to_string(j) + "].";
            DUMP(y, q, Location);
            DUMP(y, q, Name);
        }
        for (int j = 0; j < x.DataDefinitions.Count(); ++j) {
            const auto& y = x.DataDefinitions.GetItem(j);
            const std::string q = p + "Data[" + std::to_string(j) + "].";
            DUMP(y, q, Location);
            DUMP(y, q, Name);
            DUMP(y, q, Structure);
            DUMP(y, q, Subscript);
            DUMP(y, q, Type);
            DUMP(y, q, Value);
            DUMP(y, q, Attribute);
            for (int k = 0; k < y.Values.Count(); ++k) {
                const auto& z = y.Values.GetItem(k);
                const std::string r = q + "Value[" + std::to_string(k) + "].";
                DUMP(z, r, Name);
                DUMP(z, r, Value);
            }
        }
        // The number of bindings is written even when it is zero, because the SQL lines below
        // describe just the one binding that GetSQLBinding returns. The cast settles which Add
        // overload is called, whatever integer type Count gives.
        d.Add(p + "Bindings", static_cast<std::int32_t>(x.SQLMaps.Count()));
        // The pointer is null for a storage without a binding. Skipping to the next storage is
        // enough then, since nothing but the binding is written after this point.
        const TSQLDefinition* b = x.GetSQLBinding();
        if (!b)
            continue;
        const std::string q = p + "SQL.";
        DUMP(*b, q, Global);
        DUMP(*b, q, IdExpression);
        DUMP(*b, q, NodeStructure);
        DUMP(*b, q, RowIdName);
        DUMP(*b, q, TableNumber);
        for (int m = 0; m < b->Maps.Count(); ++m) {
            const auto& y = b->Maps.GetItem(m);
            const std::string r = q + "Map[" + std::to_string(m) + "].";
            DUMP(y, r, Name);
            DUMP(y, r, Global);
            DUMP(y, r, Condition);
            DUMP(y, r, ConditionFields);
            DUMP(y, r, ConditionalWithHostVars);
            DUMP(y, r, PopulationPct);
            DUMP(y, r, PopulationType);
            DUMP(y, r, RowReference);
            DUMP(y, r, Structure);
            DUMP(y, r, Type);
            for (int j = 0; j < y.Data.Count(); ++j) {
                const auto& z = y.Data.GetItem(j);
                const std::string t = r + "Data[" + std::to_string(j) + "].";
                DUMP(z, t, Delimiter);
                DUMP(z, t, Name);
                DUMP(z, t, Node);
                DUMP(z, t, Piece);
                DUMP(z, t, RetrievalCode);
            }
            for (int j = 0; j < y.RowIdSpecs.Count(); ++j) {
                const auto& z = y.RowIdSpecs.GetItem(j);
                const std::string t = r + "RowIdSpec[" + std::to_string(j) + "].";
                DUMP(z, t, Expression);
                DUMP(z, t, Field);
                DUMP(z, t, Name);
            }
            for (int j = 0; j < y.Subscripts.Count(); ++j) {
                const auto& z = y.Subscripts.GetItem(j);
                const std::string t = r + "Subscript[" + std::to_string(j) + "].";
                DUMP(z, t, AccessType);
                DUMP(z, t, DataAccess);
                DUMP(z, t, Delimiter);
                DUMP(z, t, Expression);
                DUMP(z, t, LoopInitValue);
                DUMP(z, t, Name);
                DUMP(z, t, NextCode);
                DUMP(z, t, NullMarker);
                DUMP(z, t, StartValue);
                DUMP(z, t, StopExpression);
                DUMP(z, t, StopValue);
                for (int k = 0; k < z.InvalidConditions.Count(); ++k) {
                    const auto& u = z.InvalidConditions.GetItem(k);
                    const std::string v = t + "InvalidCondition[" + std::to_string(k) + "].";
                    DUMP(u, v, Expression);
                    DUMP(u, v, Name);
                }
                for (int k = 0; k < z.AccessVars.Count(); ++k) {
                    const auto& u = z.AccessVars.GetItem(k);
                    const std::string v = t + "AccessVar[" + std::to_string(k) + "].";
                    DUMP(u, v, Code);
                    DUMP(u, v, Name);
                    DUMP(u, v, Variable);
                }
            }
        }
    }
    return d.Text();
}

#undef DUMP

} // namespace

// One class with every member kind, a design in its methods and one storage with an SQL map,
// loaded from servers of major versions 3, 4 and 5: the exact requests and the model they give.
class LoadGolden : public ::testing::TestWithParam<int> {};

// The version number selects both golden files: load_v4.transcript supplies the server's side of
// the exchange and load_v4.model the expected text. The load runs over a real TMConnect, unlike
// the focused cases further down, which script the answers in memory.
TEST_P(LoadGolden, RequestsAndModelMatchTheGoldenFiles) {
    const int version = GetParam();
    const std::string base = "load_v" + std::to_string(version);
    TranscriptServer ts(ReadTranscript(GoldenPath(base + ".transcript")));
    EnsureCoreApplication();
    TMConnect cc;
    Connect(cc, ts.server);
    // Connecting has an exchange of its own with the server. Clearing the record after it leaves
    // the comparison below to the requests that the load sends.
    ts.server.ClearRecord();

    TCacheClass cls;
    // The name as that server names the class: without its package below version 4.
    cls.SetClassName(version == 3 ? "Person" : "User.Person");
    // Set before the load so that the design kept in the class's methods is taken through the
    // loader as well and shows up in the Design line of the dump.
    cls.HasDesign = true;
    // Nine items are counted, so the steps are ninths rounded to whole percents: 1/9 is 11.1 and
    // gives 11, 5/9 is 55.6 and gives 56, and 9/9 gives 100.
    std::vector<int> progress;
    // The callback receives the message with its %s still in place and the class name as a
    // separate argument, so the receiver does the formatting. The lambda holds cls and progress by
    // reference, and both outlive the load.
    cls.OnProgress = [&](TCacheClass&, const std::string& text, int percent, const std::string& name) {
        EXPECT_EQ(text, "Loading class '%s'...");
        EXPECT_EQ(name, cls.Name);
        progress.push_back(percent);
    };
    // An exception is recorded as a failure instead of leaving the test, so the transcript
    // difference and the partly filled model are still reported. They usually show at which
    // request the load went wrong.
    try {
        classmodel::TClassServer(cc, cls).Load(false);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "load failed: " << e.what();
    }
    // An empty result means the exchange matched. Comparing with an empty string makes a mismatch
    // print the difference itself in the test output.
    EXPECT_EQ(ts.FirstDifference(), "");

    const std::string model = DumpModel(cls);
    ExpectGolden(base + ".model", model);
    // Two methods, one each of property, query, parameter, index, key, trigger and storage.
    EXPECT_EQ(progress, (std::vector<int>{11, 22, 33, 44, 56, 67, 78, 89, 100}));
}

// The suffix makes the cases end in v3, v4 and v5 instead of the running index 0, 1, 2. A further
// version needs its own .transcript and .model file before it is added here.
INSTANTIATE_TEST_SUITE_P(Versions, LoadGolden, ::testing::Values(3, 4, 5),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

// ---- Focused cases on a scripted request sink ----------------------------------------------------

namespace {

// Builds the encoded list text that a scripted server answers with. Lb({}) is a list without
// elements, which the tests use where none of the optional fields matter.
std::string Lb(std::vector<TListValue> values) {
    TCacheList list;
    list.Build(values);
    return list.Text();
}

// Holds the member counts that the class header will report, not the members themselves. A test
// that sets a count and has those members read must also queue their answers. Designated
// initializers such as {.properties = 3, .storages = 1} have to follow the order of declaration
// here, and what is left out stays zero.
struct TCounts {
    int properties = 0, methods = 0, queries = 0, parameters = 0, indices = 0, storages = 0, triggers = 0,
        foreignKeys = 0, projections = 0, udlTexts = 0;
};

// Gives each test a fresh scripted server and an empty model. Tests that loop over a table mostly
// create their own pair per case, so that answers and flags from one row cannot leak into the
// next.
class Loader : public ::testing::Test {
protected:
    // Answers for opening the class User.Person and reading its header on a server of that
    // major version, and for closing it and the form test.
    void Script(int version, const TCounts& c, const std::string& classType = "persistent") {
        // The loader takes the major version from this text, and that decides which requests
        // follow. Script therefore has to add different answers for version 5 than for version 4.
        server.Answer("$$GetVersion^%apiOBJ()",
                      "Cache Objects Version " + std::to_string(version) + ".0 Build 1");
        cls.SetClassName("User.Person");
        // Any text that is not empty counts as an opened object here. An empty answer means that
        // the server could not open the class, which has a test of its own.
        server.Answer("CClassUseraPerson", "1@%Dictionary.ClassDefinition");
        // The header is read by position, so it is filled with 27 empty values and the counts are
        // put at their zero-based places. Position 24 stays empty between the triggers at 23 and
        // the foreign keys at 25.
        std::vector<TListValue> header(27, std::string());
        header[17] = c.properties;
        header[18] = c.methods;
        header[19] = c.queries;
        header[20] = c.parameters;
        header[21] = c.indices;
        header[22] = c.storages;
        header[23] = c.triggers;
        header[25] = c.foreignKeys;
        // Answers to the same expression are handed out in the order they were queued. MITEMINFO
        // is read for the header first and for members and storages later, so tests add those
        // further answers after calling Script.
        server.Answer("MITEMINFO", Lb(header));
        // The newer dictionary is asked for two more field lists. Below version 5 these answers
        // are not queued, and the projections and udlTexts counts passed in have no effect.
        if (version > 4) {
            // The key is the full expression the loader sends, built from the same field table
            // with the class variable filled in. A change to the field list thus reaches the
            // script without editing the tests.
            server.Answer(FillFieldFormat(dictionary::ClassTypeFields<TCacheClassHeader>().Format, Var, Var),
                          Lb({classType, "cache", "VARCHAR", "VARCHAR", "", "", 0}));
            std::vector<TListValue> extended(13, std::string());
            extended[8] = c.projections;
            extended[9] = c.udlTexts;
            server.Answer(FillFieldFormat(dictionary::HeaderExtended<TCacheClassHeader>().Format, Var, Var),
                          Lb(extended));
        }
        // A status starting with 1 means the close succeeded. The form test comes after the close,
        // so its two answers are needed by loads that get that far.
        server.Answer("CacheConnectClosing", "1");
        server.Answer("isForm", "0");
        server.Answer("isWebForm", "0");
    }

    // Returns the requests with this beginning in the order they were sent. Requests start with
    // their kind, get or exec, so the prefix has to include it. The size of the result tells how
    // often something was asked.
    std::vector<std::string> Sent(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& s : server.sent)
            if (s.starts_with(prefix))
                found.push_back(s);
        return found;
    }

    // The server variable for User.Person, with the dot written as the letter a. It is fixed text,
    // so Script fits this one class; the test that uses other class names asks ClassVarName
    // instead.
    static constexpr const char* Var = "CClassUseraPerson";
    ScriptedRequests server;
    TCacheClass cls;
};

} // namespace

// The eighths fall exactly on a half: 12.5 goes down to 12 and 37.5 up to 38, each time to the
// even neighbour. Thirds round to the nearest as usual. A total of zero gives 0 and must not
// divide.
TEST(LoadProgress, PercentRoundsHalvesToEven) {
    const struct {
        int done, total, percent;
    } cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88},
                 {1, 3, 33}, {2, 3, 67}, {1, 1, 100}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(classmodel::ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

// The three names hold a quote with brackets, a space, and nothing at all. Names become part of
// the text sent to the server, so they are checked before anything else happens. OldName keeps its
// value, which shows that the model is untouched by a refusal.
TEST_F(Loader, AClassNameThatIsNoNameIsRefusedBeforeAnyRequest) {
    for (const char* name : {"X\")  k ^Y  s Z=(\"", "User.Per son", ""}) {
        TCacheClass model;
        model.SetClassName(name);
        model.OldName = "Before";
        try {
            classmodel::TClassServer(server, model).Load(false);
            ADD_FAILURE() << "loaded " << name;
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(name) + "' is not a valid class name.");
        }
        EXPECT_EQ(model.Name, name);
        EXPECT_EQ(model.OldName, "Before");
    }
    // The server is shared by all three names, so this one check after the loop covers them
    // together. Not even the version may have been asked.
    EXPECT_TRUE(server.sent.empty());
}

// The version a model carries picks the dictionary's field lists; it is not asked again.
TEST_F(Loader, AModelCarryingItsVersionIsReadWithoutAskingIt) {
    Script(5, {});
    // Set after Script, which has queued a version answer as well. That answer simply stays
    // unused, and the other requests are the same as for a version found by asking.
    cls.ServerVersion = 5;
    classmodel::TClassServer(server, cls).Load(false);
    // Must stop the test when nothing was sent, because calling front() on an empty vector is
    // undefined.
    ASSERT_FALSE(server.sent.empty());
    EXPECT_NE(server.sent.front(), "get $$GetVersion^%apiOBJ()");
    EXPECT_TRUE(cls.FullyLoaded);
}

TEST_F(Loader, AClassTheServerCannotOpenRaisesAndReadsNothingMore) {
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0 Build 1");
    // The empty answer stands for a class the server could not open.
    server.Answer("CClassUseraPerson", "");
    cls.SetClassName("User.Person");
    // A member that exists before the load shows when the model is cleared: it must survive,
    // because nothing may be thrown away until the class has been opened.
    cls.AddMethod("Kept");
    try {
        classmodel::TClassServer(server, cls).Load(false);
        ADD_FAILURE() << "no error";
    } catch (const ECacheObjectError& e) {
        EXPECT_STREQ(e.what(), "Can't load information about 'User.Person' class");
    }
    // The last request is the one that tested the class variable, so neither the header nor a
    // close followed. OldName has been set by this point, unlike after a refused name, where the
    // load ends earlier.
    EXPECT_EQ(server.sent.back(), "get CClassUseraPerson");
    EXPECT_EQ(cls.OldName, "User.Person");
    EXPECT_EQ(cls.Methods.Count(), 1);
    EXPECT_FALSE(cls.FullyLoaded);
}

// The type text sets one flag, and unknown or empty text sets none. The last two rows have an
// empty type and still get a flag, because these two base classes are recognised by their names.
TEST_F(Loader, TheClassTypeOfTheNewerDictionarySetsOneFlag) {
    const struct {
        const char* name;
        const char* type;
        bool persistent, serial, datatype, view;
    } cases[] = {
        {"User.Person", "view", false, false, false, true},
        {"User.Person", "serial", false, true, false, false},
        {"User.Person", "datatype", false, false, true, false},
        {"User.Person", "persistent", true, false, false, false},
        {"User.Person", "", false, false, false, false},
        {"User.Person", "other", false, false, false, false},
        {"%Library.Persistent", "", true, false, false, false},
        {"%Library.SerialObject", "", false, true, false, false},
    };
    for (const auto& c : cases) {
        ScriptedRequests s;
        TCacheClass model;
        model.SetClassName(c.name);
        // All four flags start as true, so a row passes only if the load clears the flags that do
        // not apply as well as setting the one that does.
        model.Persistent = model.Serial = model.Datatype = model.View = true;
        const std::string var = classmodel::ClassVarName(model.Name);
        s.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0 Build 1");
        s.Answer(var, "1@x");
        // The counts are empty strings here and are read as zero, so no member requests follow and
        // no further answers are needed.
        s.Answer("MITEMINFO", Lb(std::vector<TListValue>(27, std::string())));
        s.Answer(FillFieldFormat(dictionary::ClassTypeFields<TCacheClassHeader>().Format, var, var),
                 Lb({c.type}));
        s.Answer(FillFieldFormat(dictionary::HeaderExtended<TCacheClassHeader>().Format, var, var), Lb({}));
        s.Answer("CacheConnectClosing", "1");
        s.Answer("isForm", "0");
        s.Answer("isWebForm", "0");
        classmodel::TClassServer(s, model).Load(false);
        EXPECT_EQ(model.Persistent, c.persistent) << c.name << " " << c.type;
        EXPECT_EQ(model.Serial, c.serial) << c.name << " " << c.type;
        EXPECT_EQ(model.Datatype, c.datatype) << c.name << " " << c.type;
        EXPECT_EQ(model.View, c.view) << c.name << " " << c.type;
    }
}

// LoadMethod is called directly, without opening a class, so just the version and the method's own
// answers are scripted. The size is 12: the first piece has 8 characters including CR and LF, the
// second has 4, and the reading must stop there without a third request.
TEST_F(Loader, MethodCodeLongerThanOneReadIsReadUntilItsSize) {
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0 Build 1");
    server.Answer("MITEMINFO", Lb({"Long", "", "", 0, 0, 0, 0, "", "", "code", 0, 0, 0}));
    server.Answer("TempStream", "12");
    const std::string read = "MOREFTEMP.Implementation.Read(.TempStream)";
    server.Answer(read, " s a=1\r\n");
    server.Answer(read, " q a");
    server.Answer(
        FillFieldFormat(dictionary::MethodExtended<TCacheMethod>().Format, "MOREFTEMP", "MOREFTEMP"), Lb({}));
    TCacheMethod& m = classmodel::TClassLoader(server, cls).LoadMethod("MOREFTEMP");
    // The pieces are joined and then split into lines, so the CR LF inside the text does not
    // remain in the lines.
    EXPECT_EQ(m.Code, (TStringList{" s a=1", " q a"}));
    EXPECT_EQ(Sent("get " + read).size(), 2u);
}

// The stream claims 100 characters but gives 3 and then nothing. The empty piece has to end the
// loop, because a loop that waited for the full size alone would go on asking for the missing 97.
TEST_F(Loader, AStreamThatEndsBeforeItsSizeStopsAtTheEmptyRead) {
    server.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 5.0 Build 1");
    // The list holds just the name. Fields missing at the end of an answer are accepted and do not
    // make the read fail.
    server.Answer("MITEMINFO", Lb({"Short"}));
    server.Answer("TempStream", "100");
    const std::string read = "MOREFTEMP.Implementation.Read(.TempStream)";
    server.Answer(read, "abc");
    server.Answer(read, "");
    server.Answer(
        FillFieldFormat(dictionary::MethodExtended<TCacheMethod>().Format, "MOREFTEMP", "MOREFTEMP"), Lb({}));
    EXPECT_EQ(classmodel::TClassLoader(server, cls).LoadMethod("MOREFTEMP").Code, TStringList{"abc"});
    EXPECT_EQ(Sent("get " + read).size(), 2u);
}

// Below version 5 the code is not read from a stream but from one property chosen by the code
// mode, in a single request. A mode outside the four known ones, such as objectgenerator, reads
// nothing and leaves the code empty.
TEST_F(Loader, OlderServersReadCodeByCodeMode) {
    const struct {
        const char* mode;
        const char* expression; // none: no code is read
    } cases[] = {
        {"code", "MOREFTEMP.Code"},   {"generator", "MOREFTEMP.Generator"},
        {"call", "MOREFTEMP.Call"},   {"expression", "MOREFTEMP.Expression"},
        {"objectgenerator", nullptr},
    };
    for (const auto& c : cases) {
        ScriptedRequests s;
        TCacheClass model;
        s.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 4.2 Build 1");
        s.Answer("MITEMINFO", Lb({"M", "", "", 0, 0, 0, 0, "", "", c.mode}));
        if (c.expression)
            s.Answer(c.expression, " q 1\r\n q 2");
        TCacheMethod& m = classmodel::TClassLoader(s, model).LoadMethod("MOREFTEMP");
        EXPECT_EQ(m.Code, (c.expression ? TStringList{" q 1", " q 2"} : TStringList{})) << c.mode;
        // The code is the last thing read for a method on these servers, with no extended field
        // list after it. Without a code request the last one stays the field list itself.
        EXPECT_EQ(s.sent.back(), c.expression ? "get " + std::string(c.expression) : "get MITEMINFO")
            << c.mode;
    }
}

// The variable name is checked before the version is asked, so the refusal leaves the server
// without a single request.
TEST_F(Loader, AMethodVariableThatIsNoNameIsRefused) {
    EXPECT_THROW(classmodel::TClassLoader(server, cls).LoadMethod("X s ^Y=1"), ETarvelUserError);
    EXPECT_TRUE(server.sent.empty());
}

// The size 11 is made up of 5 characters in the first piece and 6 in the second. The final 3 has
// no line end and still becomes a line. ClassName is filled from the model, as the scripted answer
// does not contain it.
TEST_F(Loader, UDLTextsLongerThanOneReadAreReadWhole) {
    Script(5, {.udlTexts = 1});
    server.Answer("MITEMINFO", Lb({"Notes", 1, 0}));
    server.Answer("TempStream", "11");
    server.Answer("MOREFTEMP.Content.Read(.TempStream)", "one\r\n");
    server.Answer("MOREFTEMP.Content.Read(.TempStream)", "two\r\n3");
    classmodel::TClassServer(server, cls).Load(false);
    ASSERT_EQ(cls.UDLTexts.Count(), 1);
    EXPECT_EQ(cls.UDLTexts[0].Content, (TStringList{"one", "two", "3"}));
    EXPECT_EQ(cls.UDLTexts[0].ClassName, "User.Person");
}

// The walk over the parameters starts with Next("") and continues from the key just returned until
// an empty key comes back. A key is sent as a quoted literal with each quote doubled, so A") is
// written as "A"")" and the key stays one argument whatever it contains.
TEST_F(Loader, ParameterKeysGoIntoServerTextAsLiterals) {
    Script(5, {.properties = 1});
    server.Answer("MITEMINFO", Lb({"P"}));       // the property
    server.Answer("MITEMINFO", Lb({0, "", ""})); // its relationship fields
    // The zero is the number of texts on the property, so none are read and the parameters come
    // next.
    server.Answer("$lb(MOREFTEMP.SequenceNumber,MOREFTEMP.UDLTexts.Count())", Lb({1, 0}));
    const std::string next = "CClassUseraPerson.Properties.GetAt(1).Parameters.Next(";
    server.Answer(next + "\"\")", "A\")  k ^X  s Y=(\"");
    server.Answer("CClassUseraPerson.Properties.GetAt(1).Parameters.GetAt(\"A\"\")  k ^X  s Y=(\"\"\")", "v");
    server.Answer(next + "\"A\"\")  k ^X  s Y=(\"\"\")", "");
    classmodel::TClassServer(server, cls).Load(false);
    ASSERT_EQ(cls.Properties.Count(), 1);
    EXPECT_EQ(cls.Properties[0].Parameters, TStringList{"A\")  k ^X  s Y=(\"=v"});
}

// Load(true) refreshes the header and the storages but leaves the members in the model alone. The
// header reports three methods, properties and queries while the model holds one of each, so a
// member read from the server would show up in the counts below.
TEST_F(Loader, TheReloadAfterACompileKeepsMembersAndReplacesStorages) {
    cls.AddMethod("Run").Code = {" q"};
    cls.AddProperty("Name");
    cls.AddQuery("ByName");
    cls.AddStorage("Old");
    Script(5, {.properties = 3, .methods = 3, .queries = 3, .storages = 1});
    server.Answer("MITEMINFO", Lb({"", 0, "", "", "", "", 0, "", "Default", "", "", 0}));
    server.Answer(FillFieldFormat(dictionary::StorageExtended<TStorageDefinitionFields>().Format, "MOREFTEMP",
                                  "MOREFTEMP"),
                  Lb({}));
    std::vector<int> progress;
    cls.OnProgress = [&](TCacheClass&, const std::string&, int p, const std::string&) {
        progress.push_back(p);
    };
    classmodel::TClassServer(server, cls).Load(true);
    EXPECT_EQ(cls.Methods.Count(), 1);
    EXPECT_EQ(cls.Methods[0].Code, TStringList{" q"});
    EXPECT_EQ(cls.Properties.Count(), 1);
    EXPECT_EQ(cls.Queries.Count(), 1);
    ASSERT_EQ(cls.Storages.Count(), 1);
    EXPECT_EQ(cls.Storages.GetItem(0).Name, "Default");
    // The name of the class is filled in by the loader: the answer for this storage does not
    // contain it.
    EXPECT_EQ(cls.Storages.GetItem(0).ClassName, "User.Person");
    EXPECT_TRUE(Sent("exec s MOREFTEMP=CClassUseraPerson.Methods").empty());
    EXPECT_EQ(progress, std::vector<int>{10}); // one of ten counted items
    // The members were not read: the model must not count as complete, or a save would remove
    // every member on the server it never saw.
    EXPECT_FALSE(cls.FullyLoaded);
    // Stands in for a model that an earlier full load had completed. The reload must neither set
    // this mark nor clear it, so both starting values are tried.
    cls.FullyLoaded = true;
    // The second load reads the header and then the storage again, so the answers for both are
    // queued anew and in the same order.
    Script(5, {.properties = 3, .methods = 3, .queries = 3, .storages = 1});
    server.Answer("MITEMINFO", Lb({"", 0, "", "", "", "", 0, "", "Default", "", "", 0}));
    server.Answer(FillFieldFormat(dictionary::StorageExtended<TStorageDefinitionFields>().Format, "MOREFTEMP",
                                  "MOREFTEMP"),
                  Lb({}));
    classmodel::TClassServer(server, cls).Load(true);
    EXPECT_TRUE(cls.FullyLoaded); // a complete model stays complete
}

// A design can continue in further methods, the next one being DesignDefinition1. If the model is
// incomplete, the absence of that method proves nothing and the server is asked whether it exists.
// A complete model already gives the answer, so no request is sent.
TEST_F(Loader, AModelReadInPartAsksTheServerForTheDesignContinuations) {
    const std::string question =
        "##class(%Dictionary.MethodDefinition).%Exists($lb(\"User.Person||DesignDefinition1\"))";
    const std::string exists = "get " + question;
    for (const bool complete : {false, true}) {
        // Both rounds share one server and one model. The sent requests and the methods are
        // cleared first, or the second round would count the first one's question and hold
        // DesignDefinition twice.
        server.sent.clear();
        cls.Methods.Clear();
        cls.AddMethod("DesignDefinition").Code = {" ;object DesignForm: TDesignForm", " ;end"};
        cls.HasDesign = true;
        cls.FullyLoaded = complete;
        Script(5, {});
        if (!complete)
            server.Answer(question, "0");
        classmodel::TClassServer(server, cls).Load(true);
        EXPECT_EQ(Sent(exists).size(), complete ? 0u : 1u) << complete;
        // Both ways lead to the same text: the leading space and semicolon are taken off each code
        // line, and each line is ended with CR LF.
        EXPECT_EQ(cls.Design, "object DesignForm: TDesignForm\r\nend\r\n") << complete;
    }
}

// A single item is 1 of 1, so progress is reported once, straight at 100. On version 4 the loader
// asks for the binding object itself, and the empty answer means there is none, which leaves
// GetSQLBinding null.
TEST_F(Loader, NoMembersAndOneStorageWithoutBindingReportsOnceWithHundred) {
    Script(4, {.storages = 1});
    server.Answer("MITEMINFO", Lb({"User.Person", 0, "^D", "", "", "^D", 0, "^I", "Default", "", "", 0}));
    server.Answer("MOREFTEMP", ""); // no SQL binding
    std::vector<int> progress;
    cls.OnProgress = [&](TCacheClass&, const std::string&, int p, const std::string&) {
        progress.push_back(p);
    };
    classmodel::TClassServer(server, cls).Load(false);
    EXPECT_EQ(progress, std::vector<int>{100});
    ASSERT_EQ(cls.Storages.Count(), 1);
    EXPECT_EQ(cls.Storages.GetItem(0).GetSQLBinding(), nullptr);
    EXPECT_EQ(cls.Storages.GetItem(0).DataLocation, "^D");
}

// The newer dictionary has no separate binding object to ask for. The extended fields come back
// empty here, so no maps are reported, and the loader must not add an empty binding to the
// storage.
TEST_F(Loader, AStorageWithoutMapsOnTheNewerDictionaryHasNoBinding) {
    Script(5, {.storages = 1});
    server.Answer("MITEMINFO", Lb({"", 0, "^D", "", "", "", 0, "", "Default", "", "", 0}));
    server.Answer(FillFieldFormat(dictionary::StorageExtended<TStorageDefinitionFields>().Format, "MOREFTEMP",
                                  "MOREFTEMP"),
                  Lb({}));
    classmodel::TClassServer(server, cls).Load(false);
    ASSERT_EQ(cls.Storages.Count(), 1);
    EXPECT_EQ(cls.Storages.GetItem(0).SQLMaps.Count(), 0);
}

// Both flags start as true so that an old result has to be overwritten. The answer 1 sets a flag,
// while 0 and an empty answer clear it.
TEST_F(Loader, TheFormFlagsFollowTheServerOnEveryLoad) {
    const struct {
        const char* isForm;
        const char* isWebForm;
    } cases[] = {{"1", "0"}, {"0", "1"}, {"0", "0"}, {"", ""}};
    for (const auto& c : cases) {
        ScriptedRequests s;
        TCacheClass model;
        model.SetClassName("User.Person");
        model.IsForm = model.IsWebForm = true; // what an earlier load found
        s.Answer("$$GetVersion^%apiOBJ()", "Cache Objects Version 4.0 Build 1");
        s.Answer("CClassUseraPerson", "1@x");
        // Even a header without any fields is accepted: the missing counts mean no members, and
        // the load goes on to the close and the form test.
        s.Answer("MITEMINFO", Lb({}));
        s.Answer("CacheConnectClosing", "1");
        s.Answer("isForm", c.isForm);
        s.Answer("isWebForm", c.isWebForm);
        classmodel::TClassServer(s, model).Load(false);
        EXPECT_EQ(model.IsForm, std::string(c.isForm) == "1");
        EXPECT_EQ(model.IsWebForm, std::string(c.isWebForm) == "1");
        // The last four requests are compared as whole texts: both exec requests first, then both
        // reads. With the form test at the very end, the close has already been sent. Taking the
        // last four needs at least that many, which this load exceeds.
        const std::vector<std::string> tail(s.sent.end() - 4, s.sent.end());
        EXPECT_EQ(tail,
                  (std::vector<std::string>{
                      "exec s isForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.Person\","
                      "\"%Library.TMFormClass\",.filtr)    k filtr",
                      "exec s isWebForm=##class(%Library.TarvProject).IsExistEtalonClass(\"User.Person\","
                      "\"%Library.TMCSPpage\",.filtr)    k filtr",
                      "get isForm", "get isWebForm"}));
    }
}

TEST_F(Loader, AFailedCloseStopsBeforeTheDesignAndTheFormTest) {
    Script(5, {});
    // Assigned directly because Script has already queued a successful close, and an answer added
    // with Answer would come after it. The text starts with 0, which makes the loader fetch the
    // error text and raise.
    server.answers["CacheConnectClosing"] = {"0 error"};
    server.Answer("$system.Status.GetErrorText(CacheConnectClosing)", ": locked");
    cls.HasDesign = true;
    EXPECT_THROW(classmodel::TClassServer(server, cls).Load(false), ETarvelUserError);
    // The raised error ends the load on the spot, so no form request is sent and the model is not
    // marked as complete.
    EXPECT_TRUE(Sent("exec s isForm").empty());
    EXPECT_FALSE(cls.FullyLoaded);
}

TEST_F(Loader, AFailedRequestKeepsWhatWasReadAndTheLoadedMark) {
    Script(5, {.methods = 1});
    // The method's code size has no answer: that request fails like a broken connection.
    EXPECT_ANY_THROW(classmodel::TClassServer(server, cls).Load(false));
    // The mark stays false because the load did not reach its end. The method being read when the
    // request failed remains in the model, so callers have to look at FullyLoaded and not at the
    // member count to tell whether the model is whole.
    EXPECT_FALSE(cls.FullyLoaded);
    EXPECT_EQ(cls.Methods.Count(), 1);
    EXPECT_EQ(cls.Name, "User.Person");
}
