// The menu wrappers: item trees built through item wrappers, items read back as Orefs, the
// change, click and pop-up events, and the menus shown in Qt's menu widgets.
#include "runtime/wrappers/ui/MenuWrappers.h"
#include "wrappers/WrapperCalls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace menu_test {

namespace {

// A form-like owner with item wrappers numbered from 20 on.
struct Items {
    // Every wrapper made here gets this object as its owner. Tests declare Items first, so the
    // menus they hold in unique_ptrs are deleted before the form.
    QObject form;
    // The pointers do not own the wrappers, and references returned by New stay valid when the
    // vector grows.
    std::vector<TMMenuItem*> items;
    TMMenuItem& New(const char* caption) {
        auto* w = CreateWrapper<TMMenuItem>(&form);
        // The number is taken before the item is stored, so the first item is 20, the second 21
        // and so on.
        w->SetOref(std::to_string(20 + items.size()) + "@%TMMenuItem");
        w->setProperty("Caption", QByteArray(caption));
        items.push_back(w);
        return *w;
    }
};

} // namespace

TEST(MenuWrappers, MainMenuItemsStandForTheRootAndItemsReadBackAsOrefs) {
    Items made;
    std::unique_ptr<TMMainMenu> menu(CreateWrapper<TMMainMenu>(&made.form));
    // The main menu offers its root item through a wrapper of its own, and top-level items are
    // added to that.
    TMMenuItem* root = menu->property("Items").value<TMMenuItem*>();
    ASSERT_TRUE(root);
    root->SetOref("9@%TMMenuItem");
    Events events;
    events.Listen(*menu);
    events.Listen(*root);
    TMMenuItem& file = made.New("&File");
    TMMenuItem& open = made.New("Open");
    events.Listen(file);
    // Edit is created here, after File (20) and Open (21), and so becomes 22.
    for (TMMenuItem* item : {&file, &made.New("Edit")})
        Call(*root, "Add", L({IdOf(item)}));
    Call(file, "Add", L({IdOf(&open)}));

    // Count covers direct children. Open sits below File and is not included, which is also why
    // IndexOf gives -1 for it further down.
    EXPECT_EQ(Call(*root, "Count", ""), "2");
    EXPECT_EQ(Call(*menu, "GetItems", L({std::int64_t{1}})), "22");
    EXPECT_EQ(Call(file, "GetItem", L({std::int64_t{0}})), "21");
    // ParentMenu reads as the Oref number of the item directly above: 9 for the root, 20 for File,
    // and 0 where there is none.
    EXPECT_EQ(file.property("ParentMenu").toInt(), 9);
    EXPECT_EQ(open.property("ParentMenu").toInt(), 20);
    EXPECT_EQ(root->property("ParentMenu").toInt(), 0);
    EXPECT_EQ(Call(*root, "IndexOf", L({IdOf(made.items[1])})), "-1");
    EXPECT_EQ(Call(open, "HasParent", ""), "True");
    EXPECT_TRUE(events.Of("OnException").empty());

    // Beyond the end, either way, is reported.
    EXPECT_EQ(Call(file, "GetItem", L({std::int64_t{1}})), "");
    EXPECT_EQ(Call(*menu, "GetItems", L({std::int64_t{-1}})), "");
    ASSERT_EQ(events.Of("OnException").size(), 2u);
    TCacheList failure;
    // Entry 1 is the later of the two failures, the call on the menu, and item 2 of a report names
    // the method.
    failure.SetText(events.Of("OnException")[1]);
    EXPECT_EQ(failure.GetItem(2), "GetItems");

    // The main menu's own table only: even "Assign" does nothing there.
    events.seen.clear();
    // Methods outside the menu's table give an empty result and no exception.
    EXPECT_EQ(Call(*menu, "Assign", L({IdOf(menu.get())})), "");
    EXPECT_EQ(Call(*menu, "Count", ""), "");
    EXPECT_TRUE(events.seen.empty());
}

TEST(MenuWrappers, OnlyThePopupMenuReportsAChangeWithoutASourceItem) {
    Items made;
    std::unique_ptr<TMMainMenu> main(CreateWrapper<TMMainMenu>(&made.form));
    std::unique_ptr<TMPopupMenu> popup(CreateWrapper<TMPopupMenu>(&made.form));
    main->SetOref("1");
    popup->SetOref("2");
    Events mainEvents, popupEvents;
    mainEvents.Listen(*main);
    popupEvents.Listen(*popup);
    TMMenuItem& a = made.New("A");
    TMMenuItem& b = made.New("B");
    Call(*main->Items(), "Add", L({IdOf(&a)}));
    Call(*popup->Items(), "Add", L({IdOf(&b)}));
    EXPECT_TRUE(mainEvents.seen.empty());
    // The arguments are the menu's Oref number, that of the source item, and whether the menu was
    // rebuilt. Adding to the root has no source item, and the main menu keeps silent about it.
    EXPECT_EQ(popupEvents.Of("OnChange"), std::vector<std::string>{L({"2", "", "True"})});

    a.setProperty("Caption", QByteArray("A2"));
    b.setProperty("Checked", true);
    // A change of an item's property does have a source, here item 20, so the main menu reports it
    // too.
    EXPECT_EQ(mainEvents.Of("OnChange"), std::vector<std::string>{L({"1", "20", "False"})});
    EXPECT_EQ(popupEvents.Of("OnChange").back(), L({"2", "21", "False"}));
}

TEST(MenuWrappers, TreesRefuseLoopsAndForgetFreedItems) {
    Items made;
    Events events;
    TMMenuItem& top = made.New("Top");
    TMMenuItem& sub = made.New("Sub");
    TMMenuItem& leaf = made.New("Leaf");
    // Each wrapper reports its own failures, so all three are listened to before anything is
    // refused.
    for (TMMenuItem* w : made.items)
        events.Listen(*w);
    Call(top, "Add", L({IdOf(&sub)}));
    Call(sub, "Add", L({IdOf(&leaf)}));
    struct Row {
        TMMenuItem* target;
        const char* method;
        std::string args;
    };
    // In the tree Top, Sub, Leaf, the first two rows would close a loop. The third adds an item
    // that already has a parent. Then come an id of nothing, a position past the end, a Remove of
    // a grandchild, and a Delete at 1 when the sole index is 0.
    const std::vector<Row> refused = {
        {&leaf, "Add", L({IdOf(&top)})},
        {&top, "Add", L({IdOf(&top)})},
        {&top, "Add", L({IdOf(&leaf)})},
        {&top, "Add", L({std::int64_t{0}})},
        {&top, "Insert", L({std::int64_t{5}, IdOf(&made.New("Spare"))})},
        {&top, "Remove", L({IdOf(&leaf)})},
        {&top, "Delete", L({std::int64_t{1}})},
    };
    for (const Row& row : refused) {
        events.seen.clear();
        Call(*row.target, row.method, row.args);
        EXPECT_EQ(events.Of("OnException").size(), 1u) << row.method << " " << row.args.size();
    }
    // The refused calls left the tree as it was, with Sub as the one child of Top.
    EXPECT_EQ(Call(top, "Count", ""), "1");

    // An item freed elsewhere leaves its parent; a freed parent takes its sub-items along.
    QPointer<TMenuItem> leafItem = leaf.Item();
    // This deletes the menu item and not its wrapper. The wrapper lives on empty, and calls on it
    // are reported as failures.
    delete sub.Item();
    EXPECT_EQ(Call(top, "Count", ""), "0");
    EXPECT_TRUE(leafItem.isNull());
    EXPECT_EQ(Call(sub, "Count", ""), "");
    TCacheList failure;
    failure.SetText(events.Of("OnException").back());
    EXPECT_EQ(failure.GetItem(4), "The menu item wrapper holds no menu item");
}

TEST(MenuWrappers, AttachFreesOnlyTheWrappersOwnItem) {
    Items made;
    TMMenuItem& w = made.New("Own");
    QPointer<TMenuItem> own = w.Item();
    // Declared after made, these items are destroyed before the form they were given.
    TMenuItem first(&made.form), second(&made.form);
    w.Attach(&first);
    EXPECT_TRUE(own.isNull());
    EXPECT_TRUE(w.Attached());
    EXPECT_EQ(TagWrapper(&first), &w);
    // Attaching the second item must let go of the first without deleting it, since it lives on
    // the stack and is used again below.
    w.Attach(&second);
    EXPECT_EQ(w.Item(), &second);
    first.SetCaption("still here");

    // A detached pop-up has no menu and its Items no item.
    std::unique_ptr<TMPopupMenu> detached(TMPopupMenu::CreateDetached(nullptr, true));
    EXPECT_EQ(detached->Menu(), nullptr);
    // Even without a menu the Items wrapper exists, so a host can ask for it, but it stands for no
    // item.
    ASSERT_TRUE(detached->Items());
    EXPECT_EQ(detached->Items()->Item(), nullptr);
    Events events;
    events.Listen(*detached);
    Call(*detached, "Popup", L({std::int64_t{1}, std::int64_t{1}}));
    EXPECT_EQ(events.Of("OnException").size(), 1u);
}

TEST(MenuWrappers, MenusShowInQtWidgetsAndClicksComeBack) {
    Items made;
    std::unique_ptr<TMMainMenu> main(CreateWrapper<TMMainMenu>(&made.form));
    TMMenuItem& file = made.New("&File");
    TMMenuItem& quit = made.New("Quit");
    Events events;
    events.Listen(quit);
    Call(*main->Items(), "Add", L({IdOf(&file)}));
    Call(file, "Add", L({IdOf(&quit)}));
    QMenuBar bar;
    main->Menu()->ShowIn(&bar);
    ASSERT_EQ(bar.actions().size(), 1);
    QMenu* fileMenu = bar.actions()[0]->menu();
    ASSERT_TRUE(fileMenu);
    ASSERT_EQ(fileMenu->actions().size(), 1);
    // Triggering the Qt action stands in for a user's click and must arrive at the wrapper of
    // Quit, number 21.
    fileMenu->actions()[0]->trigger();
    EXPECT_EQ(events.Of("OnClick"), std::vector<std::string>{L({"21"})});

    // A change shows at once; a disabled item does not click.
    quit.setProperty("Caption", QByteArray("Exit"));
    quit.setProperty("Enabled", false);
    // The submenu is fetched anew because the change may have rebuilt the widgets, leaving the
    // earlier pointer out of date.
    QMenu* again = bar.actions()[0]->menu();
    EXPECT_EQ(again->actions()[0]->text(), "Exit");
    Call(quit, "Click", "");
    // The count is still 1 from the trigger above, so Click on the disabled item added nothing.
    EXPECT_EQ(events.Of("OnClick").size(), 1u);

    // Items show the images of the menu's list.
    std::unique_ptr<TMImageList> images(CreateWrapper<TMImageList>());
    images->List().Add(TPixelImage(16, 16), nullptr);
    // The main menu takes and returns the image list as an object pointer, unlike the pop-up menu
    // in the next test, which takes an id and returns an Oref number.
    main->setProperty("Images", QVariant::fromValue(images.get()));
    EXPECT_EQ(main->property("Images").value<TMImageList*>(), images.get());
    // Index 0 is the image just added, and the icon must appear on the action already in the bar.
    file.setProperty("ImageIndex", 0);
    EXPECT_FALSE(bar.actions()[0]->icon().isNull());

    std::unique_ptr<TMPopupMenu> popup(CreateWrapper<TMPopupMenu>(&made.form));
    popup->SetOref("5");
    Events popupEvents;
    popupEvents.Listen(*popup);
    Call(*popup->Items(), "Add", L({IdOf(&made.New("Copy"))}));
    Call(*popup, "Popup", L({std::int64_t{10}, std::int64_t{10}}));
    EXPECT_EQ(popupEvents.Of("OnPopup"), std::vector<std::string>{L({"5"})});
    // Popup returns while the menu is still open, so its widget can be examined here and is closed
    // at the end.
    ASSERT_TRUE(popup->Menu()->Shown());
    EXPECT_EQ(popup->Menu()->Shown()->actions()[0]->text(), "Copy");
    popup->Menu()->Shown()->close();
}

TEST(MenuWrappers, EnumerationsTravelAsIdentifiersAndUnknownOnesChangeNothing) {
    Items made;
    std::unique_ptr<TMPopupMenu> popup(CreateWrapper<TMPopupMenu>(&made.form));
    std::unique_ptr<TMImageList> list(CreateWrapper<TMImageList>());
    // Each row gives the value expected at the start and another one to set, so that a set which
    // did nothing would show.
    struct Row {
        TMComponent* wrapper;
        const char* property;
        const char* initial;
        const char* set;
    };
    const std::vector<Row> rows = {
        {&made.New("Item"), "Break", "mbNone", "mbBarBreak"},
        {popup.get(), "Alignment", "paLeft", "paCenter"},
        {list.get(), "DrawingStyle", "dsNormal", "dsFocus"},
        {list.get(), "ImageType", "itImage", "itMask"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.wrapper->property(row.property).toByteArray(), row.initial) << row.property;
        row.wrapper->setProperty(row.property, QByteArray(row.set));
        // The unknown name follows a valid one. Break, for example, must stay mbBarBreak and not
        // fall back to mbNone.
        row.wrapper->setProperty(row.property, QByteArray("nonsense"));
        EXPECT_EQ(row.wrapper->property(row.property).toByteArray(), row.set) << row.property;
    }

    // The pop-up's image list and component read as the numbers of their wrappers' Orefs.
    list->SetOref("44@%TMImageList");
    // The list is passed by its wrapper id but reads back as 44, the part of its Oref before the
    // @.
    popup->setProperty("Images", QVariant::fromValue<qlonglong>(IdOf(list.get())));
    EXPECT_EQ(popup->property("Images").toLongLong(), 44);
    popup->setProperty("PopupComponent", QVariant::fromValue<qlonglong>(IdOf(list.get())));
    EXPECT_EQ(popup->property("PopupComponent").toLongLong(), 44);
    // Freeing the list must clear the pop-up's reference to it, so Images reads 0 afterwards.
    list.reset();
    EXPECT_EQ(popup->property("Images").toLongLong(), 0);
}

} // namespace menu_test
