// The document objects by left page: what the commands reach on a page without one, and opening a
// document by its type on the page that holds it.

#include "documents/Documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fenrik;

namespace {

// A page that holds one kind of documents and records what it was asked to open.
class TRecordingPage : public TDocumentPage {
public:
    TRecordingPage(std::vector<TDocumentType> types, bool found) : types_(std::move(types)), found_(found) {}
    bool Opens(TDocumentType type) const override {
        return std::find(types_.begin(), types_.end(), type) != types_.end();
    }
    bool Open(TDocumentType type, const std::string& name) override {
        // The request is recorded before the fixed answer is returned, so a document the page
        // fails to open is in the list too.
        opened.emplace_back(type, name);
        return found_;
    }
    std::vector<std::pair<TDocumentType, std::string>> opened;

private:
    std::vector<TDocumentType> types_;
    bool found_;
};

TEST(Documents, APageNobodyRegisteredDoesNothing) {
    TDocuments documents;
    // A page without a registered object still gives a reference that can be called, so the
    // commands need no null check. Its answers are the empty ones: no tabs, -1 as the active tab,
    // false, and null for the site and the close participant.
    TDocumentPage& page = documents.Page(TLeftPage::Routines);
    page.New();
    page.Save();
    page.RefreshAll();
    page.ActivateTab(0);
    EXPECT_TRUE(page.Tabs().empty());
    EXPECT_EQ(page.ActiveTab(), -1);
    EXPECT_FALSE(page.ReloadTab(0));
    std::string name = "kept";
    TDocumentType type = TDocumentType::Class;
    EXPECT_FALSE(page.CurrentDocument(name, type));
    EXPECT_EQ(page.Site(), nullptr);
    EXPECT_EQ(page.CloseParticipant(), nullptr);
    EXPECT_FALSE(documents.Open(TDocumentType::Macro, "A.MAC"));
}

TEST(Documents, OpensOnThePageOfTheType) {
    TDocuments documents;
    TRecordingPage routines({TDocumentType::Include, TDocumentType::Macro}, true);
    TRecordingPage classes({TDocumentType::Class}, false);
    // Register is given addresses of local objects, so it borrows the pages and does not own them.
    // Routines goes in before Classes, so the order checked below differs from the order of
    // registering.
    documents.Register(TLeftPage::Routines, &routines);
    documents.Register(TLeftPage::Classes, &classes);
    EXPECT_EQ(&documents.Page(TLeftPage::Routines), &routines);

    EXPECT_TRUE(documents.Open(TDocumentType::Macro, "A.MAC"));
    EXPECT_FALSE(documents.Open(TDocumentType::Class, "User.Missing")) << "the page's own answer";
    EXPECT_FALSE(documents.Open(TDocumentType::CSPPage, "/csp/a.csp")) << "no page opens CSP files";
    EXPECT_EQ(routines.opened,
              (std::vector<std::pair<TDocumentType, std::string>>{{TDocumentType::Macro, "A.MAC"}}));
    EXPECT_EQ(classes.opened.size(), 1u);

    // In the order of the left pages, whatever the order of registering.
    EXPECT_EQ(documents.Registered(), (std::vector<TDocumentPage*>{&classes, &routines}));

    // Taken back: the page does nothing again.
    documents.Register(TLeftPage::Routines, nullptr);
    EXPECT_NE(&documents.Page(TLeftPage::Routines), &routines);
    // The macro that opened earlier is refused now, and the recorded list still has one entry, so
    // the request did not reach the page taken back.
    EXPECT_FALSE(documents.Open(TDocumentType::Macro, "A.MAC"));
    EXPECT_EQ(routines.opened.size(), 1u);
}

// Tabs that record what ReloadTabs asks; a modified tab refuses to be read again unless agreed.
class TTabsPage : public TDocumentPage {
public:
    std::vector<TDocumentTab> Tabs() const override { return tabs; }
    int ActiveTab() const override { return active; }
    void ActivateTab(int index) override { log.push_back("activate " + std::to_string(index)); }
    // The index has to be that of an existing tab. A modified tab without agreement is logged as
    // refused and answers false, the answer after which ReloadTabs must not mark it saved.
    bool ReloadTab(int index) override {
        const bool reloaded = !tabs[index].Modified || agree;
        log.push_back("reload " + std::to_string(index) + (reloaded ? "" : " refused"));
        return reloaded;
    }
    void MarkTabSaved(int index) override { log.push_back("saved " + std::to_string(index)); }
    std::vector<TDocumentTab> tabs;
    int active = -1;
    bool agree = false;
    std::vector<std::string> log;
};

TEST(Documents, ReloadTabsMarksSavedOnlyWhatWasReadAgain) {
    using Log = std::vector<std::string>;
    // In each case tab 0 is modified and tab 1 is not, so tab 0 is the one activated before its
    // reload. In the first case the refusal skips "saved 0", tab 1 is read and marked without
    // being shown, and "activate 1" restores the active tab. In the second, tab 0 is activated
    // again at the end although it was the last one shown; -1 leaves that last step out.
    const struct {
        const char* name;
        bool agree;
        int active;
        Log log;
    } cases[] = {
        {"refused: the modified tab is shown for its question and keeps its mark",
         false,
         1,
         {"activate 0", "reload 0 refused", "reload 1", "saved 1", "activate 1"}},
        {"agreed", true, 0, {"activate 0", "reload 0", "saved 0", "reload 1", "saved 1", "activate 0"}},
        {"no active tab: none is shown at the end",
         true,
         -1,
         {"activate 0", "reload 0", "saved 0", "reload 1", "saved 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTabsPage page;
        page.tabs = {{"A.MAC", true}, {"B.INT", false}};
        page.active = c.active;
        page.agree = c.agree;
        ReloadTabs(page);
        EXPECT_EQ(page.log, c.log);
    }
}

} // namespace
