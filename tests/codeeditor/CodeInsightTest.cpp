// The code-template store: its XML file byte for byte, the older binary file, look-ups, and the
// start-up merge that must never lose a file or stop the program.

#include "codeeditor/CodeInsight.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>

using namespace fenrik;

namespace {

// Test sources are UTF-8, while the store holds byte strings in the encoding FromQString produces,
// so text beyond ASCII has to pass through here.
std::string Cp(const char* utf8) {
    return FromQString(QString::fromUtf8(utf8));
}

// An unreadable file yields a marker with its path, so a comparison fails with a clear message and
// a missing file is not mistaken for an empty one.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    // A fatal assertion in a helper leaves only the helper; the calling test is marked as failed
    // but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

// One record of the older file: three strings, each a little-endian count and its bytes.
std::string OldRecord(const std::string& name, const std::string& description, const std::string& code) {
    std::string out;
    for (const std::string* s : {&name, &description, &code}) {
        // The count is written low byte first: 5 becomes 05 00 00 00, and 300 becomes 2C 01 00 00.
        const auto n = std::uint32_t(s->size());
        for (int i = 0; i < 4; ++i)
            out += char((n >> (8 * i)) & 0xFF);
        out += *s;
    }
    return out;
}

std::string Names(const TCodeInsightList& list) {
    std::string out;
    for (const TCodeInsight& t : list)
        out += (out.empty() ? "" : ",") + t.Name;
    return out;
}

// Where the two texts first part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    // Stops at the first differing byte or at the end of the shorter text. Only when both have
    // ended are they equal; a mere prefix is reported with an empty excerpt on its side.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "";
    return "byte " + std::to_string(i) + ": got \"" + a.substr(i, 40) + "\", want \"" + b.substr(i, 40) +
           "\"";
}

const std::string kGolden = std::string(FENRIK_TEST_DATA) + "/golden/templates.xml";

} // namespace

TEST(CodeInsight, WritesTheGoldenLayoutAndReadsItBackEqual) {
    // The path is never touched: this test calls neither Load nor Save and works on strings in
    // memory.
    TCodeInsightAdaptor store("unused");
    auto& cos = store.ListOf(clObjectScript);
    store.AddTemplate(cos, "for", Cp("цикл for"), "for i=1:1:n {\r\n\t|\r\n}");
    // "]]>" inside a value must not end its CDATA section.
    store.AddTemplate(cos, "ifa", "stops at ]]> here", "if a[b[0]]>1 {\r\n |\r\n}");

    const std::string golden = ReadAll(QString::fromStdString(kGolden));
    // Comparing through FirstDifference keeps the check byte for byte, yet a failure shows 40
    // bytes around the spot and not two whole files.
    EXPECT_EQ(FirstDifference(WriteTemplateXml(store), golden), "");

    TCodeInsightAdaptor back("unused");
    std::string error;
    ASSERT_TRUE(ReadTemplateXml(golden, back, error)) << error;
    ASSERT_EQ(back.ListOf(clObjectScript).size(), 2u);
    // Both entries are compared field by field, which also proves that "]]>" survives the way out
    // and back in the description and in the code.
    for (size_t i = 0; i < 2; ++i) {
        const TCodeInsight& want = cos[i];
        const TCodeInsight& got = back.ListOf(clObjectScript)[i];
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Description, want.Description);
        // Line breaks come back as LF.
        EXPECT_EQ(got.Code + "", std::string(QString::fromStdString(want.Code).remove('\r').toStdString()));
    }
    EXPECT_TRUE(back.ListOf(clBasic).empty());
    EXPECT_TRUE(back.ListOf(clCsp).empty());
}

TEST(CodeInsight, ReaderTakesWhatTheFormatSaysAndAppends) {
    struct Case {
        const char* name;
        std::string xml;
        std::string cos, basic, csp; // names per list, after a prefilled "old" in COS
        bool ok = true;
    };
    const std::string head = "<?xml version=\"1.0\"?>";
    // In the third row the name is the text below it joined without the comment: "f", "or" and "x"
    // make "forx" once the outer blanks are trimmed. The empty Template after it still adds an
    // entry, hence the final comma. The lower-case cos section and the Other element inside CSP
    // are passed over.
    for (const Case& c : {
             Case{"other root reads nothing",
                  head + "<Tmpl><COS><Template><Name>x</Name></Template></COS></Tmpl>", "old", "", ""},
             Case{"sections by exact name, others ignored",
                  head + "<Templates><cos><Template><Name>a</Name></Template></cos>"
                         "<Extra/><Basic><Template><Name>b</Name></Template></Basic>"
                         "<CSP><Template><Name>c</Name></Template><Other><Name>no</Name></Other></CSP>"
                         "</Templates>",
                  "old", "b", "c"},
             Case{"values trimmed, all text below, comments out, missing child empty",
                  head + "<Templates><COS><Template><Name> \n <b>f</b><!-- x "
                         "-->or<![CDATA[x]]>\t</Name></Template>"
                         "<Template/></COS></Templates>",
                  "old,forx,", "", ""},
             Case{"not well-formed", head + "<Templates><COS>", "old", "", "", false},
         }) {
        TCodeInsightAdaptor store("unused");
        // An entry present beforehand shows that reading appends, and that a failed read leaves
        // the list as it was.
        store.AddTemplate(store.ListOf(clObjectScript), "old", "", "");
        std::string error;
        EXPECT_EQ(ReadTemplateXml(c.xml, store, error), c.ok) << c.name;
        // The error text is set exactly when the read fails, so a caller may rely on either.
        EXPECT_EQ(error.empty(), c.ok) << c.name;
        EXPECT_EQ(Names(store.ListOf(clObjectScript)), c.cos) << c.name;
        EXPECT_EQ(Names(store.ListOf(clBasic)), c.basic) << c.name;
        EXPECT_EQ(Names(store.ListOf(clCsp)), c.csp) << c.name;
    }
}

TEST(CodeInsight, LooksUpByLanguageAndNameCaseIgnored) {
    TCodeInsightAdaptor store("unused");
    store.AddTemplate(store.ListOf(clObjectScript), "for", "loop", " \r\n for |\r\n\t");
    // Adding does not check for duplicates: the list holds both, and a look-up that ignores case
    // stops at the first.
    store.AddTemplate(store.ListOf(clObjectScript), "FOR", "second", "never found");
    store.AddTemplate(store.ListOf(clBasic), "For", "basic", "For i = 1 To n");
    // Any number but 1 and 2 is ObjectScript.
    EXPECT_EQ(&store.ListOf(7), &store.ListOf(clObjectScript));
    EXPECT_EQ(&store.ListOf(-1), &store.ListOf(clObjectScript));
    EXPECT_EQ(TCodeInsightAdaptor::IndexOfName("fOr", store.ListOf(clObjectScript)), 0);
    // The whole name has to match, not its beginning.
    EXPECT_EQ(TCodeInsightAdaptor::IndexOfName("fo", store.ListOf(clObjectScript)), -1);
    // The code was added with blanks and line breaks around it; they are gone at both ends here.
    EXPECT_EQ(store.GetCode(clObjectScript, "FoR"), "for |");
    EXPECT_EQ(store.GetCode(clBasic, "for"), "For i = 1 To n");
    // Languages do not fall back on each other: CSP has no templates, so the code is empty and
    // Find gives null.
    EXPECT_EQ(store.GetCode(clCsp, "for"), "");
    EXPECT_EQ(store.Find(clCsp, "for"), nullptr);
    ASSERT_NE(store.Find(clObjectScript, "FOR"), nullptr);
    EXPECT_EQ(store.Find(clObjectScript, "FOR")->Description, "loop");
}

TEST(CodeInsight, OldFileRecordsAreCheckedBeforeTaken) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string names; // appended after "keep"
        bool ok;
    };
    // Reading is all or nothing: a defect in the last record also discards the good ones before
    // it.
    const std::string two = OldRecord("For", "d", "for {\r\n}") + OldRecord("Other", "", "x");
    // The second record ends in a four-byte count and "x", so cutting three bytes leaves half a
    // count. The next row claims 2147483647 bytes where one follows. In the last row name and
    // description take five bytes each, so 12 bytes stop two bytes into the third count.
    for (const Case& c : {
             Case{"empty file", "", "keep", true},
             Case{"two records", two, "keep,For,Other", true},
             Case{"cut inside a count", two.substr(0, two.size() - 3), "keep", false},
             Case{"count past the end", two + std::string("\xff\xff\xff\x7f", 4) + "x", "keep", false},
             Case{"record short of its code", two + OldRecord("a", "b", "c").substr(0, 12), "keep", false},
         }) {
        TCodeInsightList list{{"keep", "", ""}};
        std::string error;
        EXPECT_EQ(ReadOldTemplates(c.bytes, list, error), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name;
        EXPECT_EQ(Names(list), c.names) << c.name;
    }
    TCodeInsightList list;
    std::string error;
    ASSERT_TRUE(ReadOldTemplates(two, list, error));
    // The older format stores raw bytes, so CR LF is still there after reading.
    EXPECT_EQ(list[0].Code, "for {\r\n}");
}

TEST(CodeInsight, ImportMergesNewNamesSavesAndOnlyThenRemovesTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("kovrin.dci"), old = dir.filePath("dravin.dci");
    {
        TCodeInsightAdaptor store(file.toStdString());
        store.AddTemplate(store.ListOf(clObjectScript), "for", "mine", "mine");
        store.Save();
    }
    // "For" clashes with the stored "for" because names are compared without case, while "Other"
    // is new. The merge must keep the user's own entry and append only the second.
    WriteAll(old, OldRecord("For", "theirs", "theirs") + OldRecord("Other", "o", "a\r\nb"));

    TCodeInsightAdaptor store(file.toStdString());
    EXPECT_EQ(OpenCodeTemplates(store, old.toStdString()), "");
    EXPECT_EQ(Names(store.ListOf(clObjectScript)), "for,Other");
    EXPECT_EQ(store.GetCode(clObjectScript, "for"), "mine");
    EXPECT_FALSE(QFile::exists(old));

    // A fresh store reads the file from disk, which proves that the merged list was saved and not
    // just held in memory before the old file went.
    TCodeInsightAdaptor reread(file.toStdString());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(Names(reread.ListOf(clObjectScript)), "for,Other");
    // The CR LF of the old record went through the XML file and comes back as LF.
    EXPECT_EQ(reread.GetCode(clObjectScript, "Other"), "a\nb");
    // A missing old file is no error and changes nothing.
    EXPECT_EQ(OpenCodeTemplates(reread, old.toStdString()), "");
}

TEST(CodeInsight, FailuresAtStartUpAreReportedAndKeepTheFiles) {
    QTemporaryDir dir;
    const QString old = dir.filePath("dravin.dci");
    const std::string oldBytes = OldRecord("Other", "o", "x");
    WriteAll(old, oldBytes);

    // The template file's folder cannot take the file: the old file stays, its templates serve this run.
    TCodeInsightAdaptor unwritable(dir.filePath("missing/kovrin.dci").toStdString());
    // Saving fails because the folder "missing" does not exist. The result is a message, not an
    // exception, and as nothing was saved the old file must not be removed.
    EXPECT_NE(OpenCodeTemplates(unwritable, old.toStdString()), "");
    EXPECT_EQ(ReadAll(old), oldBytes);
    EXPECT_EQ(Names(unwritable.ListOf(clObjectScript)), "Other");

    // A broken template file is reported and not overwritten by the merge; the old file waits.
    const QString file = dir.filePath("kovrin.dci");
    WriteAll(file, "<Templates><COS>");
    TCodeInsightAdaptor broken(file.toStdString());
    std::string message = OpenCodeTemplates(broken, old.toStdString());
    // The message has to name the file that failed, since two files are involved at start-up.
    EXPECT_NE(message.find("kovrin.dci"), std::string::npos) << message;
    EXPECT_EQ(ReadAll(file), "<Templates><COS>");
    EXPECT_EQ(ReadAll(old), oldBytes);

    // A cut old file is reported and kept; the template file is left alone.
    QFile::remove(file);
    // Five bytes hold the first count, which says 5, and just the "O" of "Other", so the record is
    // cut inside its name. The template file was removed first, so its absence below shows that
    // nothing was saved.
    WriteAll(old, oldBytes.substr(0, 5));
    TCodeInsightAdaptor fine(file.toStdString());
    message = OpenCodeTemplates(fine, old.toStdString());
    EXPECT_NE(message.find("dravin.dci"), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ReadAll(old), oldBytes.substr(0, 5));
    // Called directly, Save throws; it is OpenCodeTemplates that turns such a failure into text.
    EXPECT_THROW(TCodeInsightAdaptor(dir.filePath("missing/x.dci").toStdString()).Save(), ETarvelUserError);
}
