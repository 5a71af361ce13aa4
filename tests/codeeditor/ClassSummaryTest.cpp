// Member summaries of classes outside the class list: the exact requests, how many, and the cache.

#include "codeeditor/ClassSummary.h"

#include "AssistFixtures.h"

#include <gtest/gtest.h>

using namespace fenrik;
using fenrik::test::ChunkServer;

namespace {

// Kinds alternate by index: an even one makes a property (kind 1: name, type), an odd one a method
// (kind 2: name, formal spec, return type, class-method flag). So 500 members split into 250 and
// 250, and 5 into three properties and two methods.
std::vector<ChunkServer::Member> Members(int n, const std::string& stem) {
    std::vector<ChunkServer::Member> m;
    for (int i = 0; i < n; ++i)
        m.push_back(i % 2 ? ChunkServer::Member{2, {stem + std::to_string(i), "a:%String", "%Integer", "1"}}
                          : ChunkServer::Member{1, {stem + std::to_string(i), "%String"}});
    return m;
}

} // namespace

TEST(ClassSummary, ReadsPropertiesAndMethodsInOneGather) {
    ChunkServer server;
    server.Class("User.Person", {{1, {"Name", "%Library.String"}},
                                 {1, {"DOB", "%Library.Date"}},
                                 {2, {"Age", "", "%Library.Integer", "0"}},
                                 {2, {"ByName", "name:%String", "User.Person", "1"}}});
    const auto s = ReadClassSummary(server.cc, "User.Person");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name, "User.Person");
    ASSERT_EQ(s->Properties.size(), 2u);
    EXPECT_EQ(s->Properties[1].Name, "DOB");
    EXPECT_EQ(s->Properties[1].Type, "%Library.Date");
    ASSERT_EQ(s->Methods.size(), 2u);
    EXPECT_EQ(s->Methods[0].ReturnType, "%Library.Integer");
    EXPECT_FALSE(s->Methods[0].ClassMethod);
    EXPECT_EQ(s->Methods[1].FormalSpec, "name:%String");
    EXPECT_TRUE(s->Methods[1].ClassMethod);
    test::ExpectSentGolden(server.Sent(), "class_summary.sent");
}

TEST(ClassSummary, AMissingClassIsNoneAndABadNameIsNeverSent) {
    ChunkServer server;
    EXPECT_FALSE(ReadClassSummary(server.cc, "User.Nobody"));
    // With no members there is no chunk to fetch, so a missing class costs one request less than a
    // small one.
    EXPECT_EQ(server.Sent().size(), 3u); // gather, count, kill
    server.server.ClearRecord();
    // The quote in this name would end a string literal in a server expression, so the call has to
    // throw before the first request. The record was cleared just above so that an empty one
    // proves it.
    EXPECT_THROW(ReadClassSummary(server.cc, "A\").%Kill()_(\"B"), ETarvelUserError);
    EXPECT_TRUE(server.Sent().empty());
}

// Three requests plus one per chunk: 500 short members cost as many as 5.
TEST(ClassSummary, RequestsDoNotGrowWithTheMemberCount) {
    ChunkServer server;
    server.Class("Big.Many", Members(500, "M"));
    server.Class("Big.Few", Members(5, "M"));
    // The long stem is what forces more chunks: 500 names of 101 to 103 characters pass 51,000
    // bytes before their types are added.
    server.Class("Big.Long", Members(500, std::string(100, 'x')));
    ASSERT_EQ(ReadClassSummary(server.cc, "Big.Many")->Properties.size(), 250u);
    const auto many = server.Sent().size();
    server.server.ClearRecord();
    ReadClassSummary(server.cc, "Big.Few");
    EXPECT_EQ(server.Sent().size(), many);
    EXPECT_EQ(many, 4u);
    server.server.ClearRecord();
    const auto big = ReadClassSummary(server.cc, "Big.Long");
    EXPECT_EQ(big->Methods.size(), 250u);
    // The last method is member 499, at the very end of the data, so its spec checks the tail of
    // the last chunk.
    EXPECT_EQ(big->Methods.back().FormalSpec, "a:%String");
    EXPECT_EQ(server.Sent().size(), 3u + 3u); // over 60,000 bytes: three chunks
}

TEST(ClassSummaryCache, ReadsEachClassOnceUntilCleared) {
    ChunkServer server;
    server.Class("User.Person", {{1, {"Name", "%String"}}});
    TClassSummaryCache cache(&server.cc, 5);
    const TClassSummary* a = cache.FindClass("Person"); // normalised as the class list does
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "User.Person");
    // Same pointer: the short and the full name share one entry.
    EXPECT_EQ(cache.FindClass("User.Person"), a);
    EXPECT_EQ(cache.FindClass("User.Nobody"), nullptr);
    // A miss is remembered too: the total below is four requests for User.Person and three for the
    // first User.Nobody, with none for the repeat.
    EXPECT_EQ(cache.FindClass("User.Nobody"), nullptr);
    const auto sent = server.Sent().size();
    EXPECT_EQ(sent, 4u + 3u);

    // Not a class name: unknown, and nothing is asked.
    EXPECT_EQ(cache.FindClass("(none)"), nullptr);
    EXPECT_EQ(cache.FindClass(""), nullptr);
    EXPECT_EQ(server.Sent().size(), sent);

    cache.Forget("User.Person");
    cache.FindClass("User.Person");
    EXPECT_EQ(server.Sent().size(), sent + 4);
    // Clear drops remembered misses as well, so User.Nobody costs its three requests again.
    cache.Clear();
    cache.FindClass("User.Nobody");
    EXPECT_EQ(server.Sent().size(), sent + 4 + 3);
}

// At major 5 a bare name gains User., a bare % name gains %Library., and CacheString folds into
// String. At major 3 the package goes instead: Pkg.Person becomes Person.
TEST(ClassCatalog, NamesAsTheClassListLooksThemUp) {
    struct Case {
        QString name;
        int major;
        QString key;
    };
    for (const Case& c :
         {Case{"Person", 5, "User.Person"}, Case{"%String", 5, "%Library.String"},
          Case{"%Library.CacheString", 5, "%Library.String"}, Case{"%Library.CacheString", 3, "%CacheString"},
          Case{"A.B", 4, "A.B"}, Case{"Pkg.Person", 3, "Person"}})
        EXPECT_EQ(CatalogClassName(c.name, c.major), c.key) << c.name.toStdString() << " " << c.major;
}
