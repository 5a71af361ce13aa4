// Definition files' server side: the request texts of a form's export and import as golden
// transcripts (names in nested literals, the replace order, the clean-up of a failed restore), the
// export's refusals, and the reading of the references a carrier lists.

#include "projects/DefinitionFiles.h"
#include "platform/Errors.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// The first operand is made a std::string so that the pieces are joined with +, which two
// character pointers do not allow.
std::string Golden(const std::string& name) {
    return std::string(FENRIK_TEST_DATA) + "/golden/" + name;
}

// One form, User.F, loaded on request, with the report Q"R.
class OneForm : public TDefinitionForms {
public:
    // Only notes the name, so a test can tell which forms the export asked for and in what order.
    void LoadFormClass(const std::string& name) override { loaded.push_back(name); }
    std::vector<std::string> FormReportNames(const std::string&) override { return {"Q\"R"}; }
    std::vector<std::string> loaded;
};

// Each test calls Use with its transcript before anything else; until then server is null and cc
// is not connected. The server is declared ahead of the connection, so cc is destroyed first,
// while the server it talks to still exists.
struct DefinitionTranscript : ::testing::Test {
    void Use(const std::string& name) {
        EnsureCoreApplication();
        server = std::make_unique<TranscriptServer>(ReadTranscript(Golden(name)));
        Connect(cc, server->server);
    }
    std::unique_ptr<TranscriptServer> server;
    TMConnect cc;
};

TEST_F(DefinitionTranscript, AFormGoesOutWithItsDesignAndReportUnderTheFormsReportKey) {
    Use("definition_export_form.transcript");
    OneForm forms;
    TDefinitionTransfer(cc).ExportFormToBlob(7, {"User.F"}, forms);
    // An empty difference means that the requests sent agree with the transcript, so a failure
    // prints the place where they part.
    EXPECT_EQ(server->FirstDifference(), "");
    EXPECT_EQ(forms.loaded, std::vector<std::string>{"User.F"});
}

// New BLOBs first, the class entry after them, the replaced BLOB deleted last; a report of another
// form in the list is not this form's.
TEST_F(DefinitionTranscript, AFormComesInUnderNewNumbersBeforeTheOldDesignGoes) {
    Use("definition_import_form.transcript");
    TDefinitionTransfer(cc).ImportFormFromBlob(7, {"User.F"});
    EXPECT_EQ(server->FirstDifference(), "");
}

TEST_F(DefinitionTranscript, AFailedRestoreDeletesTheNewBlobsAndKeepsTheOld) {
    Use("definition_import_form_fails.transcript");
    try {
        TDefinitionTransfer(cc).ImportFormFromBlob(7, {"User.F"});
        // ADD_FAILURE does not leave the test, so the transcript is still compared below and shows
        // how far the import got.
        ADD_FAILURE() << "the import did not raise";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Error while importing class!");
    }
    EXPECT_EQ(server->FirstDifference(), "");
}

// Each refusal raises its text and sends nothing after the request that caused it.
TEST(DefinitionExport, RefusalsStopTheExport) {
    // Each row spoils one answer of an otherwise working export of User.F. The rows follow the
    // export's own order: finding the form's BLOB, exporting the class entry, finding the report's
    // BLOB, exporting that BLOB.
    const struct {
        const char* pattern; // the request whose answer is changed
        const char* answer;
        const char* error;
        const char* lastRequest;
    } cases[] = {
        {"\\$o\\(\\^BLOB\\(\"User.F\",", "", "User.F is not valid form class.", "$o(^BLOB(\"User.F\",\"\"))"},
        {"oddDEF", "0", "Error while exporting class!",
         "$$ExportToBLOB^%ZADOZAD(7,\"^oddDEF(\"\"User.F\"\")\")"},
        {"\\$o\\(\\^BLOB\\(\"User.F.TRVReport", "x", "Can't find data for 'Q\"R' report!",
         "$o(^BLOB(\"User.F.TRVReport.Q\"\"R\",\"\"))"},
        {"\\^BLOB\\(30\\)", "-1", "Error while exporting class!", "$$ExportToBLOB^%ZADOZAD(7,\"^BLOB(30)\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EnsureCoreApplication();
        FakeServer server;
        server.AcceptLogin();
        // The row's pattern has to be registered ahead of the general ones, because several match
        // the same request. In the first row the lookup of User.F also matches the plain $o
        // pattern, which would answer 12 and let the export go on. For the same reason TRVReport
        // stands before $o: reports are found at 30, the form's design at 12.
        server.OnPattern(c.pattern, reply::Value(c.answer));
        server.OnPattern("TRVReport", reply::Value("30"));
        server.OnPattern("\\$o", reply::Value("12"));
        server.OnPattern("ExportToBLOB", reply::Value("1"));
        TMConnect cc;
        Connect(cc, server);
        OneForm forms;
        try {
            // Two forms are requested, so a loaded list holding User.F alone proves that the
            // refusal also kept User.G from being started.
            TDefinitionTransfer(cc).ExportFormToBlob(7, {"User.F", "User.G"}, forms);
            ADD_FAILURE() << "the export did not raise";
        } catch (const ETarvelUserError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        const std::vector<Received> got = server.ReceivedRequests();
        // Fatal on purpose, since back() on an empty vector is undefined.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(TranscriptLine(got.back()), std::string("r ") + c.lastRequest);
        EXPECT_EQ(forms.loaded, std::vector<std::string>{"User.F"});
    }
}

// A key comes only from a caret, exactly the asked global and one quoted subscript, with doubled
// quotes reduced to one: ^BLOB("User.A.TRVReport.Q""R") gives User.A.TRVReport.Q"R. A bracket
// inside the quotes belongs to the key. A number, a second subscript, an undoubled inner quote or
// a longer global name gives no key.
TEST(DefinitionReferences, KeysAreReadOnlyFromReferencesOfTheirOwnForm) {
    const struct {
        const char* reference;
        const char* global;
        std::optional<std::string> key;
    } cases[] = {
        {"^oddDEF(\"User.A\")", "oddDEF", "User.A"},
        {"^BLOB(\"User.A.TRVReport.Q\"\"R\")", "BLOB", "User.A.TRVReport.Q\"R"},
        {"^BLOB(\"a)\")", "BLOB", "a)"},
        {"^BLOB(12)", "BLOB", std::nullopt},
        {"^oddDEF(\"User.A\",\"m\")", "oddDEF", std::nullopt},
        {"^BLOB(\"a\"b\")", "BLOB", std::nullopt},
        {"^oddDEFX(\"User.A\")", "oddDEF", std::nullopt},
        {"^BLOB(\"User.A\")", "oddDEF", std::nullopt},
        {"oddDEF(\"User.A\")", "oddDEF", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReferenceKey(c.reference, c.global), c.key) << c.reference;

    // Class names come from the oddDEF entries, so User.A and User.B are found. For User.A the
    // report keys keep R1 only: R2 belongs to User.B, and the entry ending in "TRVReport." has no
    // report name.
    const std::vector<std::string> listed = {"^oddDEF(\"User.A\")",
                                             "^BLOB(\"User.A\")",
                                             "^BLOB(3)",
                                             "^BLOB(\"User.A.TRVReport.R1\")",
                                             "^BLOB(\"User.B.TRVReport.R2\")",
                                             "^BLOB(\"User.A.TRVReport.\")",
                                             "^oddDEF(\"User.B\")"};
    EXPECT_EQ(DefinitionClassNames(listed), (std::vector<std::string>{"User.A", "User.B"}));
    EXPECT_EQ(DefinitionReportKeys(listed, {"User.A"}), std::vector<std::string>{"User.A.TRVReport.R1"});
    // A design without its class entry does not count as a class.
    EXPECT_TRUE(DefinitionClassNames({"^BLOB(\"User.A\")", "^BLOB(3)"}).empty());
}

} // namespace
