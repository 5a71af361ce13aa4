// The project tree's rules over plain nodes: building it, class folders and their paths, new folder
// names, renaming, deleting folders, sorting, what may be dragged where, and how deep folders nest.

#include "projects/ProjectTree.h"
#include "ProjectFixture.h"
#include "platform/Errors.h"
#include "projects/ProjectItems.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

using namespace fenrik;
using namespace fenrik::test;
using K = TProjectNodeKind;

namespace {

// The tree as indented captions.
std::string Outline(const TProjectTree& tree) {
    std::string out;
    // A node's depth is the number of its parents, two spaces for each. Nodes are visited with a
    // parent before its children and siblings in order, so the lines read as the tree is shown.
    tree.ForEach([&](TProjectNode& n) {
        int depth = 0;
        for (const TProjectNode* p = n.Parent; p; p = p->Parent)
            ++depth;
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.Caption + "\n";
    });
    return out;
}

// A full project and the tree built from it. The tree writes changed folder paths back into the
// project's class items, so the project is declared first and outlives the tree. The event handler
// keeps the address of this object, so a Built must not be copied or moved.
struct Built {
    TTarvelProject project{"Sales", TProjectStorageMode::Global};
    TProjectTree tree;
    std::vector<std::string> added;
    explicit Built(int version = 5) {
        FillFullProject(project);
        // Set before Fill, so that the record includes the nodes made while the tree is being
        // built.
        tree.OnNodeAdded = [this](TProjectNode& n) { added.push_back(n.Caption); };
        // The callback tells the tree which classes are forms; here that is User.Main alone, which
        // therefore gets the form image.
        tree.Fill(project, version, [](const std::string& c) { return c == "User.Main"; });
    }
    // For nodes the test knows to exist, as the result is a reference. To ask for one that may be
    // absent, call FindProjectNodeOfKind, which gives null.
    TProjectNode& Node(K kind, const std::string& caption) {
        TProjectNode* n = tree.FindProjectNodeOfKind(kind, caption);
        EXPECT_TRUE(n) << caption;
        return *n;
    }
};

} // namespace

TEST(ProjectTree, BuildsFoldersFromClassPathsInOrder) {
    Built b;
    EXPECT_EQ(Outline(b.tree), "Sales\n"
                               "  Classes\n"
                               "    A\n"
                               "      B\n"
                               "        User.Order\n"
                               "    User.Main\n"
                               "  Images\n"
                               "    logo.bmp\n"
                               "  Icons\n"
                               "    app.ico\n"
                               "  StringTables\n"
                               "    en\n"
                               "  Includes\n"
                               "    SalesDefs.INC\n"
                               "  Routines\n"
                               "    SalesCalc.MAC\n"
                               "  Globals\n"
                               "    ^Sales\n"
                               "  CSP pages\n"
                               "    /csp/sales/order.csp\n");
    // A then B, created in that order, each holding its path.
    const auto a = std::find(b.added.begin(), b.added.end(), "A");
    // The next line reads the entry after A, so the test has to stop if A was never added.
    ASSERT_NE(a, b.added.end());
    EXPECT_EQ(*(a + 1), "B");
    EXPECT_EQ(b.Node(K::ClassFolder, "B").Folder->Path, "A\\B");
    EXPECT_EQ(b.Node(K::Class, "User.Main").ImageIndex, projectimage::FormClass);
    EXPECT_EQ(b.Node(K::Class, "User.Order").ImageIndex, projectimage::Class);
    // The path of a class is that of the folder holding it, its parts joined by a backslash. A
    // class directly under Classes has an empty path, because the Classes node is not part of it.
    EXPECT_EQ(TProjectTree::GetFolderPath(b.Node(K::Class, "User.Order")), "A\\B");
    EXPECT_EQ(TProjectTree::GetFolderPath(b.Node(K::Class, "User.Main")), "");

    // No CSP folder on a version 3 server.
    Built old(3);
    EXPECT_EQ(old.tree.FindProjectNodeOfKind(K::CSPFolder), nullptr);
}

TEST(ProjectTree, AClassCaptionedLikeAFolderIsNoFolder) {
    // The class A comes first; B and C name a folder A beside it and one inside that.
    TTarvelProject project("P", TProjectStorageMode::Global);
    // Looking for folder A must pass over the class node of the same caption. If it matched, B and
    // C would be hung below a class, and their paths would be lost when they are written back.
    for (const auto& [name, folder] : {std::pair{"A", ""}, {"B", "A"}, {"C", "A\\A"}}) {
        TFormItem& item = project.Classes.Add();
        item.Name = name;
        item.Folder = folder;
    }
    TProjectTree tree;
    tree.Fill(project, 5, {});
    const TProjectNode* classes = tree.ClassesFolder();
    ASSERT_TRUE(classes);
    std::string outline;
    for (const auto& n : classes->Children)
        outline += n->Caption + (n->Is(K::ClassFolder) ? "/" : "") + " ";
    // The slash marks a folder. There is one folder A and one class A, and the folder comes first
    // although the class was added before it.
    EXPECT_EQ(outline, "A/ A ");
    // Saving writes each class's folder back from the tree: nothing is lost.
    TProjectTree::UpdateFolderPaths(*tree.ClassesFolder(), false);
    // The items are read in the project's own order, which the sorting of the tree does not
    // change.
    EXPECT_EQ(project.Classes.GetItem(0).Folder, "");
    EXPECT_EQ(project.Classes.GetItem(1).Folder, "A");
    EXPECT_EQ(project.Classes.GetItem(2).Folder, "A\\A");
}

TEST(ProjectTree, RoutineImagesByExtension) {
    // Extensions are compared with case, so A.int is not known as INT. For an unknown one the tree
    // falls back to 10, the image of a MAC routine, while the list gives -1.
    const struct {
        const char* name;
        int tree, list;
    } cases[] = {
        {"A.INT", 17, 17}, {"A.MAC", 10, 10}, {"A.BAS", 16, 16}, {"A.int", 10, -1}, {"A.XYZ", 10, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoutineNodeImage(c.name), c.tree) << c.name;
        EXPECT_EQ(RoutineListImage(c.name), c.list) << c.name;
    }
}

TEST(ProjectTree, NewOffersTheSelectedNodesKindOfItem) {
    using A = TProjectNewAction;
    // A folder and the items in it lead to the same action, and images and icons share one. The
    // project node and no selection at all offer nothing.
    const struct {
        K kind;
        A action;
    } cases[] = {
        {K::Class, A::AddClasses},
        {K::StringTablesFolder, A::NewLocale},
        {K::StringTable, A::NewString},
        {K::Include, A::AddIncludeRoutines},
        {K::RoutinesFolder, A::AddRoutines},
        {K::CSPPage, A::AddCSPFiles},
        {K::GlobalsFolder, A::AddGlobals},
        {K::ImagesFolder, A::NewPicture},
        {K::Icon, A::NewPicture},
        {K::Project, A::None},
        {K::None, A::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectNewActionOf(c.kind), c.action) << static_cast<int>(c.kind);
}

TEST(ProjectTree, NewFolderNamesFillTheFirstGap) {
    Built b;
    TProjectNode* classes = b.tree.ClassesFolder();
    // With 1 and 3 taken, the lowest free number is 2, not 4.
    b.tree.FindOrCreateFolderNode("New Folder 1");
    b.tree.FindOrCreateFolderNode("New Folder 3");
    EXPECT_EQ(TProjectTree::NewFolderName(*classes), "New Folder 2");
    // Only class folders take a number: a class of that caption does not.
    TFormItem item{"New Folder 2", ""};
    b.tree.AddClassNode(*classes, item, false);
    EXPECT_EQ(TProjectTree::NewFolderName(*classes), "New Folder 2");

    // Beside a class directly under Classes: the plain name is its path.
    TProjectNode* made = b.tree.NewFolder(&b.Node(K::Class, "User.Main"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Parent, classes);
    EXPECT_EQ(made->Folder->Path, "New Folder 2");
    // Into a folder, and beside a class in one.
    EXPECT_EQ(b.tree.NewFolder(&b.Node(K::ClassFolder, "B"))->Folder->Path, "A\\B\\New Folder 1");
    // User.Order lies in B, where the line above has just made New Folder 1, so this one gets
    // number 2.
    EXPECT_EQ(b.tree.NewFolder(&b.Node(K::Class, "User.Order"))->Folder->Path, "A\\B\\New Folder 2");
    // Any other node: into Classes.
    EXPECT_EQ(b.tree.NewFolder(&b.Node(K::Global, "^Sales"))->Parent, classes);
}

TEST(ProjectTree, RenamingOntoASiblingKeepsTheOldCaption) {
    Built b;
    TProjectNode& a = b.Node(K::ClassFolder, "A");
    // The result is the caption the folder has afterwards, so the old one comes back when the new
    // name is taken. Unlike the numbering of new folders, renaming also counts classes as taken
    // names.
    EXPECT_EQ(b.tree.RenameFolder(a, "User.Main"), "A");
    b.tree.FindOrCreateFolderNode("C");
    EXPECT_EQ(b.tree.RenameFolder(b.Node(K::ClassFolder, "C"), "A"), "C");
    // A free name renames and the paths below follow.
    EXPECT_EQ(b.tree.RenameFolder(a, "Z"), "Z");
    // Item 1 is User.Order, which lay in A\B. Renaming A changes the path of the subfolder B and
    // of each class below it, in the project as well as in the tree.
    EXPECT_EQ(b.project.Classes.GetItem(1).Folder, "Z\\B");
    EXPECT_EQ(b.Node(K::ClassFolder, "B").Folder->Path, "Z\\B");
    // Folders stay before classes, sorted byte for byte.
    const auto& kids = b.tree.ClassesFolder()->Children;
    // The renamed folder is sorted in again: C comes before Z. Z still stands before User.Main,
    // although U sorts before Z, because folders come first.
    EXPECT_EQ(kids[0]->Caption, "C");
    EXPECT_EQ(kids[1]->Caption, "Z");
    EXPECT_EQ(kids[2]->Caption, "User.Main");
}

TEST(ProjectTree, AFolderHoldingAClassAtAnyDepthCannotBeDeleted) {
    Built b;
    // A holds no class itself, only the folder B with User.Order in it, so the check has to look
    // through all levels and not just at the direct children.
    for (const char* name : {"A", "B"}) {
        try {
            b.tree.DeleteFolder(b.Node(K::ClassFolder, name));
            ADD_FAILURE() << name;
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(e.what(), "Can't delete non-empty folder!");
        }
    }
    // The call creates E and F and returns the innermost, F, so its parent is E. A folder that
    // holds only empty folders counts as empty, and deleting E takes F with it.
    TProjectNode& empty = b.tree.FindOrCreateFolderNode("E\\F");
    EXPECT_TRUE(TProjectTree::IsFolderEmpty(*empty.Parent));
    b.tree.DeleteFolder(*empty.Parent);
    EXPECT_EQ(b.tree.FindProjectNodeOfKind(K::ClassFolder, "F"), nullptr);
    // A and B are still there, so the failed deletions above have removed nothing.
    EXPECT_TRUE(b.tree.HasClassFolders());
}

TEST(ProjectTree, DragAcceptance) {
    Built b;
    TProjectTree& t = b.tree;
    TProjectNode* classes = t.ClassesFolder();
    TProjectNode& a = b.Node(K::ClassFolder, "A");
    TProjectNode& bf = b.Node(K::ClassFolder, "B");
    TProjectNode& order = b.Node(K::Class, "User.Order"); // in A\B
    TProjectNode& main = b.Node(K::Class, "User.Main");   // under Classes
    // A second class in B, needed for the case of a class dropped onto another one of its own
    // folder.
    TFormItem sideItem{"User.Side", "A\\B"};
    TProjectNode& side = t.AddClassNode(bf, sideItem, false);
    TProjectNode& other = t.FindOrCreateFolderNode("C");
    TProjectNode& image = b.Node(K::Image, "logo.bmp");
    // A class as the target stands for the folder it lies in. A drop is refused when it would
    // change nothing, when a folder would end up in itself or below itself, and when the target or
    // the dragged node is no class or class folder.
    const struct {
        const char* what;
        TProjectNode* dragged;
        TProjectNode* target;
        bool accepted;
    } cases[] = {
        {"class onto another folder", &order, &a, true},
        {"class onto its own folder", &order, &bf, false},
        {"class onto Classes from a folder", &order, classes, true},
        {"class onto Classes, its parent", &main, classes, false},
        {"class onto a class of its own folder", &order, &side, false},
        {"class onto a class elsewhere", &main, &order, true},
        {"class onto nothing", &main, nullptr, false},
        {"class onto a picture", &main, &image, false},
        {"folder onto itself", &a, &a, false},
        {"folder into its own subfolder", &a, &bf, false},
        {"folder onto a class inside it", &a, &order, false},
        {"folder onto a sibling folder", &a, &other, true},
        {"folder onto Classes, its parent", &a, classes, false},
        {"subfolder onto Classes", &bf, classes, true},
        {"folder onto a class beside it", &a, &main, false},
        {"subfolder onto a class elsewhere", &bf, &main, true},
        {"picture onto a folder", &image, &a, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TProjectTree::AcceptsDrag(*c.dragged, c.target), c.accepted) << c.what;

    // A drop onto a class lands in that class's folder and the paths follow.
    t.Drop(main, order);
    EXPECT_EQ(main.Parent, &bf);
    EXPECT_EQ(b.project.FindClassItem("User.Main")->Folder, "A\\B");
    // B moves out of A with both classes in it, so the path A\B is shortened to B for the folder
    // and for the classes.
    t.Drop(bf, *classes);
    EXPECT_EQ(b.project.FindClassItem("User.Order")->Folder, "B");
    EXPECT_EQ(bf.Folder->Path, "B");
}

namespace {

// n parts joined by "\\".
std::string PathOf(int parts, const std::string& part = "a") {
    // For example, three parts give a\a\a. With parts of one letter, n parts take 2n - 1
    // characters, which is why a path of 40,000 parts has 79,999.
    std::string path;
    for (int i = 0; i < parts; ++i)
        path += (i ? "\\" : "") + part;
    return path;
}

} // namespace

// Folder paths come from stored projects and imported files. Up to 200 parts the tree is built
// (walked with a stack of its own, not a call a level); a deeper one refuses the whole project
// with a message before the tree changes.
TEST(ProjectTree, FolderPathsDeeperThanTheLimitAreRefusedBeforeTheTreeChanges) {
    // The size is checked first, so that a changed or cut corpus file is noticed and the test does
    // not go on with a shallower path than it claims.
    const std::string finding = ReadFuzzCorpusFile("project_tree", "folder_40000_parts");
    ASSERT_EQ(finding.size(), 79999u) << "the fuzz finding is in the corpus";
    struct Case {
        const char* what;
        std::string folder;
        bool refused;
    } cases[] = {
        {"200 parts", PathOf(200), false},
        {"201 parts", PathOf(201), true},
        {"16,000 parts", PathOf(16000), true},
        {"the fuzz finding, 40,000 parts", finding, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Built b;
        // The tree has already been filled with the project's normal folders. Only then is the
        // path replaced, so a refused second Fill has an existing tree that it must leave alone.
        b.project.FindClassItem("User.Order")->Folder = c.folder;
        if (!c.refused) {
            b.tree.Fill(b.project, 5, {});
            TProjectNode& order = b.Node(K::Class, "User.Order");
            EXPECT_EQ(TProjectTree::GetFolderPath(order), c.folder);
            int depth = 0;
            // Counts the class folders above the class and ends at the Classes node, which is of
            // another kind. All 200 parts have the same name, yet each must be a folder of its
            // own.
            for (const TProjectNode* n = order.Parent; n && n->Is(K::ClassFolder); n = n->Parent)
                ++depth;
            EXPECT_EQ(depth, 200);
            EXPECT_FALSE(TProjectTree::IsFolderEmpty(*b.tree.ClassesFolder()));
            continue;
        }
        // Building the tree anew would replace the root node, so the same address afterwards shows
        // that the path was checked before anything was cleared.
        const TProjectNode* before = b.tree.Roots().front().get();
        try {
            b.tree.Fill(b.project, 5, {});
            ADD_FAILURE() << "not refused";
        } catch (const ETarvelUserError& e) {
            EXPECT_STREQ(
                e.what(),
                "The folder of class User.Order has more than 200 parts; the project is not opened.");
        }
        EXPECT_EQ(b.tree.Roots().front().get(), before) << "the tree is as it was";
        // Creating a folder by its path keeps the same limit, even when no project is being
        // filled.
        EXPECT_THROW(b.tree.FindOrCreateFolderNode(c.folder), ETarvelUserError);
    }
}

// The tree never nests folders deeper than a project can be read back with: no new folder and no
// drop goes past 200.
TEST(ProjectTree, NoNewFolderOrDropNestsPastTheLimit) {
    Built b;
    // The limit itself is still allowed: this creates 200 folders and returns the innermost. One
    // more inside it would be the 201st.
    TProjectNode& deepest = b.tree.FindOrCreateFolderNode(PathOf(200));
    try {
        b.tree.NewFolder(&deepest);
        ADD_FAILURE() << "not refused";
    } catch (const ETarvelUserError& e) {
        EXPECT_STREQ(e.what(), "Class folders cannot be nested more than 200 deep.");
    }
    // The parent is at depth 199, so the new folder beside the deepest one is at 200 and is
    // accepted.
    ASSERT_NE(b.tree.NewFolder(deepest.Parent), nullptr);

    // A 100-deep chain fits into a folder 100 deep, not into one 101 deep.
    TProjectNode& chain = b.tree.FindOrCreateFolderNode(PathOf(100, "c"));
    TProjectNode* top = &chain;
    while (top->Parent && top->Parent->Is(K::ClassFolder))
        top = top->Parent;
    // This finds the existing folder at depth 100 of the first chain and creates nothing. Dropping
    // the 100 levels there reaches 200, which is allowed; its first child is at 101, where they
    // would reach 201.
    TProjectNode& at100 = b.tree.FindOrCreateFolderNode(PathOf(100));
    EXPECT_TRUE(TProjectTree::AcceptsDrag(*top, &at100));
    EXPECT_FALSE(TProjectTree::AcceptsDrag(*top, at100.Children.front().get()));
}

TEST(ProjectTree, FindNodesByKindAndCaption) {
    Built b;
    // As a kind to search for, None matches nodes of any kind. The third argument continues the
    // search after a node already found, so null there means that the caption occurs once.
    TProjectNode* first = b.tree.FindProjectNode(K::None, "Images");
    ASSERT_TRUE(first);
    EXPECT_EQ(b.tree.FindProjectNode(K::None, "Images", first), nullptr);
    EXPECT_EQ(b.tree.FindProjectNode(K::Project, "Sales"), b.tree.Roots()[0].get());
    // Captions are compared with case.
    EXPECT_EQ(b.tree.FindProjectNode(K::Project, "sales"), nullptr);
    EXPECT_TRUE(TProjectTree::IsAncestorNode(*b.tree.Roots()[0], b.Node(K::Class, "User.Order")));
    EXPECT_FALSE(TProjectTree::IsAncestorNode(b.Node(K::Class, "User.Order"), *b.tree.Roots()[0]));
    EXPECT_EQ(TProjectTree::FindChildByCaption(nullptr, "x"), nullptr);
}

TEST(ProjectItemNames, ChosenNamesBecomeItems) {
    // The extension is dropped whatever its case, while the name keeps its own. One chosen text
    // may hold several names separated by commas, and each becomes an entry.
    EXPECT_EQ(ChosenClassNames({"Form1.cls", "FORM2.CLS"}), (std::vector<std::string>{"Form1", "FORM2"}));
    EXPECT_EQ(ChosenClassNames({"A.cls,B.Cls"}), (std::vector<std::string>{"A", "B"}));
    // The extension goes and a caret is put in front unless there is one. If no name is left, as
    // with ^.glb, there is no item at all, rather than one called ^.
    const struct {
        const char* chosen;
        const char* item; // nullptr: nothing added
    } globals[] = {
        {"abc.glb", "^abc"}, {"^abc.GLB", "^abc"}, {"^", nullptr}, {"^.glb", nullptr}, {"", nullptr}};
    for (const auto& g : globals) {
        const auto name = ChosenGlobalName(g.chosen);
        EXPECT_EQ(name.has_value(), g.item != nullptr) << g.chosen;
        if (name && g.item) {
            EXPECT_EQ(*name, g.item);
        }
    }
    EXPECT_EQ(ProjectNameFromFile("Sales.PRJ"), "Sales");
    // Extensions are removed until none is left, again without regard to case: a.prj.Prj becomes
    // a.prj and then a.
    EXPECT_EQ(ProjectNameFromFile("a.prj.Prj"), "a");
    EXPECT_EQ(GlobalNameOfNode("^Sales(1,2)"), "^Sales");
    EXPECT_TRUE(SelectionIsEmpty({" ", ""}));
    EXPECT_FALSE(SelectionIsEmpty({"a"}));
}

TEST(ProjectItemNames, HookRoutineNeedsEveryLabelAtALineStart) {
    // Six labels are needed, in any case with what follows them left open: PostSave has no
    // parameters and PreRead has code on the same line.
    const std::vector<std::string> valid = {"PostClose(a) q 0", "PreRead(a) q 0", "PostRead(a)",
                                            "PreSave()",        "PostSave",       "PostModify(u,o,t,&m,&s)"};
    EXPECT_TRUE(IsValidHookRoutine(valid));
    auto indented = valid;
    // One space in front makes the line code and no longer a label, so PreSave is missing and the
    // routine is refused. Labels are also compared with case, as postsave shows below.
    indented[3] = " PreSave()";
    EXPECT_FALSE(IsValidHookRoutine(indented));
    auto lower = valid;
    lower[4] = "postsave";
    EXPECT_FALSE(IsValidHookRoutine(lower));
    EXPECT_FALSE(IsValidHookRoutine({}));
}
