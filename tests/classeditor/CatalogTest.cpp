// Completion's view of classes from the class list: registered classes answer with their own
// members as they are now; other classes go to the summaries, and nothing is registered.

#include "ExplorerFixture.h"
#include "classeditor/ClassListCatalog.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

class Summaries : public TClassCatalog {
public:
    const TClassSummary* FindClass(const QString& name) override {
        asked << name;
        return name == "User.Person" ? &person : nullptr;
    }
    QStringList ClassListNames() const override { return {}; }
    QStringList asked;
    TClassSummary person{
        QStringLiteral("User.Person"), {{QStringLiteral("Name"), QStringLiteral("%String")}}, {}};
};

TEST(ClassListCatalog, RegisteredClassesAnswerFromTheListOthersFromSummaries) {
    FakeHost host; // its server refuses every request
    TClassExplorer explorer(host);
    TCacheClass& form = AddLoadedClass(explorer, "User.Form1", {"Edit1"}, {"Button1Click"});
    form.Properties[0].Type = "%Library.TMEdit";
    explorer.BuildClassTree();
    Summaries others;
    TClassListCatalog catalog(explorer, others);

    const TClassSummary* s = catalog.FindClass(QStringLiteral("Form1"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name, "User.Form1");
    ASSERT_NE(s->FindProperty(QStringLiteral("Edit1")), nullptr);
    EXPECT_EQ(s->FindProperty(QStringLiteral("Edit1"))->Type, "%Library.TMEdit");
    // A member added since is there at the next question.
    form.AddMethod("OnCreate");
    EXPECT_NE(catalog.FindClass(QStringLiteral("User.Form1"))->FindMethod(QStringLiteral("OnCreate")),
              nullptr);

    EXPECT_EQ(catalog.FindClass(QStringLiteral("User.Person")), &others.person);
    EXPECT_EQ(catalog.FindClass(QStringLiteral("User.Nobody")), nullptr);
    EXPECT_EQ(others.asked, (QStringList{"User.Person", "User.Nobody"}));
    // Typing never adds a class to the list or the tree.
    EXPECT_EQ(explorer.Classes().Count(), 1);
    EXPECT_EQ(explorer.ClassTree().RootCount(), 1);
    EXPECT_EQ(catalog.ClassListNames(), QStringList{"User.Form1"});
}

} // namespace
