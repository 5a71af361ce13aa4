/*
 * Checks how handlers are registered, run, replaced and removed, for commands by their id and for
 * clipboard operations by their route. Running reports whether a handler was there, and a null
 * handler counts as a removal. A subclass counts the change notices, and the handlers write into
 * local variables, so each test can see which of them ran and with what.
 */
#include "frame/CommandRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fenrik;

namespace {

// Counts how often the registrations changed, as the window's commands would re-apply their state.
class Registry : public TCommandRegistry {
public:
    int changes = 0;

protected:
    void HandlersChanged() override { ++changes; }
};

TEST(CommandRegistry, ALaterHandlerReplacesTheEarlierAndRemovalLeavesNone) {
    Registry registry;
    std::vector<std::string> ran;
    EXPECT_FALSE(registry.HasHandler(TCommandId::Save));
    EXPECT_FALSE(registry.RunHandler(TCommandId::Save));

    registry.SetHandler(TCommandId::Save, [&] { ran.push_back("first"); });
    registry.SetHandler(TCommandId::Save, [&] { ran.push_back("second"); });
    EXPECT_TRUE(registry.RunHandler(TCommandId::Save));
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(registry.HasHandler(TCommandId::Compile)); // one command's handler is no other's

    registry.RemoveHandler(TCommandId::Save);
    EXPECT_FALSE(registry.HasHandler(TCommandId::Save));
    EXPECT_FALSE(registry.RunHandler(TCommandId::Save));
    registry.SetHandler(TCommandId::Save, nullptr); // an empty handler is a removal
    EXPECT_FALSE(registry.HasHandler(TCommandId::Save));
    // Two registrations, one removal and one empty handler make four notices. Asking for a handler
    // or running one adds none.
    EXPECT_EQ(registry.changes, 4);
}

// The registry has to keep a handler alive until its call returns, even when the call removes it.
// Both handlers therefore use their captured word after the removal, first for a command and then
// for a clipboard route.
TEST(CommandRegistry, AHandlerMayRemoveOrReplaceItselfWhileItRuns) {
    Registry registry;
    std::string log;
    // The captured text lives in the handler: running it after its removal would read freed memory.
    const std::string word = "closed, and the handler still knows its own text";
    registry.SetHandler(TCommandId::Close, [&registry, &log, word] {
        registry.RemoveHandler(TCommandId::Close);
        log = word;
    });
    EXPECT_TRUE(registry.RunHandler(TCommandId::Close));
    EXPECT_EQ(log, word);
    EXPECT_FALSE(registry.HasHandler(TCommandId::Close));

    registry.SetClipboardHandler(TClipboardRoute::Designer, [&registry, &log, word](TClipboardOp) {
        registry.SetClipboardHandler(TClipboardRoute::Designer, nullptr);
        log = word + " again";
    });
    EXPECT_TRUE(registry.RunClipboardHandler(TClipboardRoute::Designer, TClipboardOp::Cut));
    EXPECT_EQ(log, word + " again");
    // The first call removed the handler, so the same operation now finds none.
    EXPECT_FALSE(registry.RunClipboardHandler(TClipboardRoute::Designer, TClipboardOp::Cut));
}

// Each handler receives the operation passed for its own route. Selection has no handler and
// reports false, and the request does not fall through to another route.
TEST(CommandRegistry, ClipboardHandlersAnswerOnlyTheirRoute) {
    Registry registry;
    std::vector<TClipboardOp> designer, tree;
    registry.SetClipboardHandler(TClipboardRoute::Designer, [&](TClipboardOp op) { designer.push_back(op); });
    registry.SetClipboardHandler(TClipboardRoute::ClassTree, [&](TClipboardOp op) { tree.push_back(op); });
    EXPECT_TRUE(registry.RunClipboardHandler(TClipboardRoute::Designer, TClipboardOp::Paste));
    EXPECT_TRUE(registry.RunClipboardHandler(TClipboardRoute::ClassTree, TClipboardOp::Copy));
    EXPECT_FALSE(registry.RunClipboardHandler(TClipboardRoute::Selection, TClipboardOp::Copy));
    EXPECT_EQ(designer, std::vector<TClipboardOp>{TClipboardOp::Paste});
    EXPECT_EQ(tree, std::vector<TClipboardOp>{TClipboardOp::Copy});
}

} // namespace
