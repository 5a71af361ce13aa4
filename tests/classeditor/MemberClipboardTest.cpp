// Cut, Copy and Paste of class members through the program's clipboard format, with a scripted
// clipboard and a reader that stands for the class-definition reader.

#include "classeditor/MemberClipboard.h"
#include "ExplorerFixture.h"
#include "classeditor/ClassCommands.h"
#include "platform/ClipboardFormat.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Drives the member clipboard over a real explorer and command object, while in-memory doubles
// replace the clipboard and the designer and record what reaches them. Each test loads classes
// into the explorer, finds the tree node to act on and checks the model, the tree or the clipboard
// data afterwards. Copied text travels from a node into the clipboard double. A paste hands that
// text to the reader callback, which fills a TCacheClass whose members then turn up in the target
// class. The tests that expect a paste or cut to change a class first make it current in the host
// and select its node.
class ScriptedClipboard : public TClipboardService {
public:
    // Takes ownership, so the data set before is destroyed here and a pointer got earlier from
    // MemberData or MimeData must not be kept across a copy.
    void SetMimeData(std::unique_ptr<QMimeData> d) override { data = std::move(d); }
    const QMimeData* MimeData() const override { return data.get(); }
    std::unique_ptr<QMimeData> data;
};

class Designer : public TClassDesigner {
public:
    // Only records the name, so a test can tell both which control was removed and how often the
    // call was made.
    void DeleteControl(const std::string& name) override { deleted.push_back(name); }
    std::vector<std::string> deleted;
};

class MemberClipboardTest : public ::testing::Test {
protected:
    MemberClipboardTest() {
        explorer.SetDesigner(&designer);
        // Stands for the reader: "method NAME CODE" lines become methods with one code line.
        part.SetReader([this](const std::string& text, TCacheClass& into) {
            // Recorded before any line is looked at, so an empty list proves that the reader was
            // not called at all, not just that it found no method.
            read.push_back(text);
            for (const std::string& line : SplitLines(text)) {
                if (!line.starts_with("method "))
                    continue;
                // The search starts at 7, the length of "method ". In "method Run  q 2" the blank
                // is found at 10, so the name is "Run" and the code is " q 2", the second blank
                // staying as its first character. Scripted lines therefore need a blank after the
                // name.
                const std::size_t blank = line.find(' ', 7);
                TCacheMethod& m = into.AddMethod(line.substr(7, blank - 7));
                m.Code = {line.substr(blank + 1)};
            }
        });
    }
    // Adds the class to the explorer and also builds its tree node with the members below it;
    // without that second step Node would find nothing to copy, cut or paste on.
    TCacheClass& Loaded(const std::string& name, const std::vector<std::string>& properties,
                        const std::vector<std::string>& methods) {
        TCacheClass& cls = AddLoadedClass(explorer, name, properties, methods);
        explorer.RebuildClassNode(
            explorer.AddClassTreeNode(nullptr, &cls, imgClass, TClassNodeKind::Class, {}));
        return cls;
    }
    TClassTreeNode* Node(TClassNodeKind kind, const std::string& cls, const std::string& caption) {
        return explorer.FindClassTreeNode(kind, cls, nullptr, caption);
    }
    // Fills the clipboard directly, bypassing Copy, but through MemberMimeData, so the text
    // carries the mark that paste looks for.
    void PutOurs(const std::string& text) { clipboard.data = MemberMimeData(text); }

    ScriptedDialogs dialogs;
    FakeHost host;
    TClassExplorer explorer{host};
    Designer designer;
    TClassCommands commands{host, explorer};
    ScriptedClipboard clipboard;
    // Built from the explorer, the commands and the clipboard, so it has to stay declared below
    // them: members are initialised in declaration order.
    TClassMemberClipboard part{explorer, commands, clipboard};
    std::vector<std::string> read;
};

TEST_F(MemberClipboardTest, CopyPlacesTheMembersBlockMarkedAsOursAndAClassNodeAnEmptyText) {
    TCacheClass& cls = Loaded("User.A", {}, {"Run"});
    // The byte C0 never occurs in valid UTF-8, so it would be lost if the text were passed through
    // a UTF-8 conversion on its way.
    cls.Methods[0].Code = {" q \xC0"};
    part.ClassTreeClipboard(TClipboardOp::Copy, Node(TClassNodeKind::Method, "User.A", "Run"));
    const std::optional<std::string> text = MemberTextOf(clipboard.data.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, TClassMemberClipboard::MemberText(Node(TClassNodeKind::Method, "User.A", "Run")));
    EXPECT_NE(text->find("method Run("), std::string::npos);
    EXPECT_NE(text->find(" q \xC0"), std::string::npos) << "code-page bytes survive the clipboard";

    part.CopyMemberToClipboard(Node(TClassNodeKind::Class, "User.A", "User.A"));
    // An optional holding an empty string differs from an empty optional: the marked text is
    // there, and it has replaced the method copied before.
    EXPECT_EQ(MemberTextOf(clipboard.data.get()), std::string());
}

TEST_F(MemberClipboardTest, TextWithoutOurMarkIsNotPasted) {
    TCacheClass& cls = Loaded("User.A", {}, {});
    clipboard.data = std::make_unique<QMimeData>();
    // The reader double would accept this line, so only the absent mark can keep it out.
    clipboard.data->setText(QStringLiteral("method Run  q 1"));
    part.PasteMemberFromClipboard(Node(TClassNodeKind::Class, "User.A", "User.A"));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(cls.Methods.size(), 0u);
    EXPECT_FALSE(cls.Modified);
}

TEST_F(MemberClipboardTest, PasteAddsAndOverwritesAndUndoBringsTheOverwrittenMemberBack) {
    TCacheClass& cls = Loaded("User.B", {}, {"Run"});
    cls.Methods[0].Code = {" q 1"};
    host.currentClass = "User.B";
    explorer.SelectNode(Node(TClassNodeKind::Class, "User.B", "User.B"));
    // Run exists in the class and Stop does not, so one paste covers both the overwrite and the
    // add.
    PutOurs("method Run  q 2\r\nmethod Stop  q 3");

    part.ClassTreeClipboard(TClipboardOp::Paste, Node(TClassNodeKind::Methods, "User.B", "Methods"));
    ASSERT_EQ(cls.Methods.size(), 2u);
    // The overwritten method keeps its place at index 0 and the new one is appended at index 1.
    EXPECT_EQ(cls.Methods[0].Code, std::vector<std::string>{" q 2"});
    EXPECT_EQ(cls.Methods[0].ClassName, cls.Methods[1].ClassName);
    EXPECT_EQ(cls.Methods[1].Name, "Stop");
    EXPECT_NE(Node(TClassNodeKind::Method, "User.B", "Stop"), nullptr);
    EXPECT_TRUE(cls.Modified);

    // Each pasted member is an undo step of its own, taken back in reverse order, hence two calls
    // for one paste.
    commands.miUndoClick(); // the added one goes
    commands.miUndoClick(); // the overwritten one comes back
    ASSERT_EQ(cls.Methods.size(), 1u);
    EXPECT_EQ(cls.Methods[0].Code, std::vector<std::string>{" q 1"});
    EXPECT_EQ(Node(TClassNodeKind::Method, "User.B", "Stop"), nullptr);
}

TEST_F(MemberClipboardTest, CutOfAFormPropertyRemovesItsControlAndUndoBringsBackOnlyTheProperty) {
    TCacheClass& cls = Loaded("App.Form1", {"Button1"}, {});
    // Marks the class as one with a form, where cutting a property also concerns the control of
    // the same name.
    cls.HasDesign = true;
    host.currentClass = "App.Form1";
    explorer.SelectNode(Node(TClassNodeKind::Class, "App.Form1", "App.Form1"));
    part.ClassTreeClipboard(TClipboardOp::Cut, Node(TClassNodeKind::Property, "App.Form1", "Button1"));
    EXPECT_NE(MemberTextOf(clipboard.data.get())->find("attribute Button1"), std::string::npos);
    EXPECT_EQ(cls.Properties.size(), 0u);
    EXPECT_EQ(designer.deleted, std::vector<std::string>{"Button1"});

    commands.miUndoClick();
    EXPECT_EQ(cls.Properties.size(), 1u);
    // Still one entry: the undo restores the property without calling the designer's delete again.
    EXPECT_EQ(designer.deleted.size(), 1u);
}

// Copy on one class and Paste on another through the program's own class-definition reader: the
// member arrives whole.
TEST_F(MemberClipboardTest, MembersCopiedFromOneClassArriveWholeOnAnother) {
    // Replaces the simple reader set by the fixture's constructor, for this test only.
    part.SetReader([](const std::string& text, TCacheClass& into) {
        TClassMemberClipboard::ReadCdlMembers(text, into, 5);
    });
    TCacheClass& from = Loaded("User.From", {"Name"}, {"Greet"});
    TCacheMethod& greet = from.Methods[0];
    greet.FormalSpec = "who:%String=\"you\"";
    greet.ReturnType = "%Library.String";
    greet.ClassMethod = greet.ClassMethodItem = true;
    greet.Description = "Says \"hello\".";
    // Quotes, a comment line and a code-page byte are the contents most easily damaged when code
    // is written out as text and read back.
    greet.Code = {" s x=\"Hello, \"_who", " ; a comment \xC0", " q x"};
    TCacheProperty& name = from.Properties[0];
    name.Type = "%Library.String";
    name.Required = true;
    name.Parameters = {"MAXLEN=80"};
    TCacheClass& to = Loaded("User.To", {}, {});
    host.currentClass = "User.To";
    explorer.SelectNode(Node(TClassNodeKind::Class, "User.To", "User.To"));

    // The clipboard holds one text at a time, so each copy has to be pasted before the next one
    // replaces it.
    part.CopyMemberToClipboard(Node(TClassNodeKind::Method, "User.From", "Greet"));
    part.PasteMemberFromClipboard(Node(TClassNodeKind::Class, "User.To", "User.To"));
    part.CopyMemberToClipboard(Node(TClassNodeKind::Property, "User.From", "Name"));
    part.PasteMemberFromClipboard(Node(TClassNodeKind::Class, "User.To", "User.To"));

    const TCacheMethod* m = to.FindMethod("Greet");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Code, greet.Code);
    EXPECT_EQ(m->FormalSpec, greet.FormalSpec);
    EXPECT_EQ(m->ReturnType, greet.ReturnType);
    EXPECT_TRUE(m->ClassMethod);
    EXPECT_EQ(m->Description, greet.Description + "\r\n") << "descriptions are read as lines";
    const TCacheProperty* p = to.FindProperty("Name");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Type, "%Library.String");
    EXPECT_TRUE(p->Required);
    EXPECT_EQ(p->Parameters, name.Parameters);
    EXPECT_NE(Node(TClassNodeKind::Method, "User.To", "Greet"), nullptr);
    EXPECT_NE(Node(TClassNodeKind::Property, "User.To", "Name"), nullptr);
    EXPECT_TRUE(to.Modified);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

} // namespace
