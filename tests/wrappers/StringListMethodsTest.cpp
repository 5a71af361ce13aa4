// The string list's own methods as the server calls them by name, and its published properties.
#include "runtime/wrappers/StringListWrappers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;

namespace wrappers_test {

namespace {

std::string Args(std::initializer_list<TListValue> values) {
    return TCacheList::CreateFrom(values).Text();
}

// The three lines sit at indexes 0, 1 and 2. The middle one has no equals sign, which gives the
// name and value lookups a line they must answer with an empty text.
struct Lines {
    Lines() : w(CreateWrapper<TMStringList>()) { w->Lines()->SetText("b=2\r\nA\r\nc=3\r\n"); }
    std::string Call(const std::string& method, std::initializer_list<TListValue> values = {}) {
        // Seeding the result with "stale" separates a method that answers with an empty text from
        // one that leaves the result untouched.
        std::string args = Args(values), result = "stale";
        w->CallMethod(method, args, result);
        return result;
    }
    std::unique_ptr<TMStringList> w;
};

} // namespace

TEST(StringListMethods, ReadingMethodsAnswerAsTheTableSays) {
    struct Row {
        const char* method;
        std::vector<TListValue> args;
        std::string result;
    };
    // "C" finds the line c=3, so names match without regard to case. "A" has no equals sign: its
    // name and value are empty and IndexOfName gives -1. Add answers with the new line's index, 3.
    // Index 3 on a list of three lines reads as empty instead of failing.
    const std::vector<Row> rows = {
        {"GetStrings", {std::int64_t{1}}, "A"},
        {"GetNames", {std::int64_t{0}}, "b"},
        {"GetNames", {std::int64_t{1}}, ""},
        {"GetValues", {"C"}, "3"},
        {"GetValues", {"A"}, ""},
        {"GetObjects", {std::int64_t{0}}, "0"},
        {"IndexOf", {"a"}, "1"},
        {"IndexOf", {"missing"}, "-1"},
        {"IndexOfName", {"c"}, "2"},
        {"IndexOfName", {"A"}, "-1"},
        {"GetText", {}, "b=2\r\nA\r\nc=3\r\n"},
        {"Add", {"d"}, "3"},
        {"GetStrings", {std::int64_t{3}}, ""},
    };
    for (const Row& row : rows) {
        // A fresh list for each row keeps Add from affecting the row after it, which needs index 3
        // to be past the end.
        Lines l;
        std::string args;
        TCacheList list;
        list.Build(row.args);
        args = list.Text();
        std::string result = "stale";
        l.w->CallMethod(row.method, args, result);
        EXPECT_EQ(result, row.result) << row.method;
    }
}

TEST(StringListMethods, ChangingMethodsLeaveTheLinesAsTheClassLibraryDoes) {
    Lines l;
    // The three calls take three paths: b is replaced in place, the unknown name new is appended
    // as new=1, and an empty value removes the line c=3.
    l.Call("SetValues", {"b", "9"});
    l.Call("SetValues", {"new", "1"});
    l.Call("SetValues", {"c", ""});
    EXPECT_EQ(l.w->Lines()->Text(), "b=9\r\nA\r\nnew=1\r\n");
    // The lines go from b=9, A, new=1 to new=1, A, b=9 by the exchange, then to A, new=1, b=9 by
    // the move. Inserting at 3, which equals the count, appends. Index 0 is then overwritten and
    // index 1, new=1, deleted.
    l.Call("Exchange", {std::int64_t{0}, std::int64_t{2}});
    l.Call("Move", {std::int64_t{0}, std::int64_t{1}});
    l.Call("Insert", {std::int64_t{3}, "end"});
    l.Call("SetStrings", {std::int64_t{0}, "first"});
    l.Call("Delete", {std::int64_t{1}});
    EXPECT_EQ(l.w->Lines()->Text(), "first\r\nb=9\r\nend\r\n");
    l.Call("Append", {"x y"});
    EXPECT_EQ(l.w->property("CommaText").toByteArray(), "first,b=9,end,\"x y\"");
    // Quotes keep the space inside one item, and two commas in a row stand for an empty line,
    // hence four lines.
    l.w->setProperty("CommaText", QByteArray("one,\"two three\",,four"));
    EXPECT_EQ(l.w->property("Count").toInt(), 4);
    EXPECT_EQ(l.Call("GetStrings", {std::int64_t{1}}), "two three");
    EXPECT_EQ(l.Call("GetStrings", {std::int64_t{2}}), "");

    // Strings and Text are one property under two names.
    l.w->setProperty("Strings", QByteArray("p\nq"));
    EXPECT_EQ(l.w->property("Text").toByteArray(), "p\r\nq\r\n");
    l.w->setProperty("Text", QByteArray("r"));
    EXPECT_EQ(l.w->property("Strings").toByteArray(), "r\r\n");
    l.Call("Clear");
    EXPECT_EQ(l.w->property("Count").toInt(), 0);
}

TEST(StringListMethods, ListsTravelBetweenWrappersAndFiles) {
    Lines a, b;
    b.w->Lines()->SetText("other");
    // A wrapper's id and the bare list's own id both name the list.
    EXPECT_EQ(a.Call("Equals", {std::to_string(b.w->Id())}), "False");
    // Three lines are already there, so the added one lands at index 3.
    a.Call("AddStrings", {std::to_string(TClientObjects::IdOf(b.w->Lines()))});
    EXPECT_EQ(a.w->Lines()->Get(3), "other");
    a.Call("Assign", {std::to_string(b.w->Id())});
    EXPECT_EQ(a.Call("Equals", {std::to_string(b.w->Id())}), "True");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("lines.txt").toStdString();
    a.w->Lines()->SetText("one\r\ntwo");
    a.Call("SaveToFile", {file});
    b.Call("LoadFromFile", {file});
    EXPECT_EQ(b.w->Lines()->Text(), "one\r\ntwo\r\n");
    std::vector<std::string> failures;
    b.w->OnEvent = [&](std::int64_t, const std::string& name, std::string&) { failures.push_back(name); };
    // The failed load comes back as an event, not as an exception out of the call, and the earlier
    // lines stay.
    b.Call("LoadFromFile", {dir.filePath("missing.txt").toStdString()});
    EXPECT_EQ(failures, std::vector<std::string>{"OnException"});
    EXPECT_EQ(b.w->Lines()->Text(), "one\r\ntwo\r\n");
}

} // namespace wrappers_test
