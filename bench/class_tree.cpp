// The class tree's node rules at size: bringing a class node of 5,000 properties and 5,000 methods
// in line after one member was added (told which, and looking at every member), against
// rebuilding the node; and refiltering a tree of
// 2,000 registered classes, unchanged and with half of them hidden and shown again.

#include "RatioReporter.h"
#include "classeditor/ExplorerFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

constexpr int kMembers = 5000;
constexpr int kClasses = 2000;

struct BigClass {
    BigClass() {
        std::vector<std::string> properties, methods;
        for (int i = 0; i < kMembers; ++i) {
            properties.push_back("Property" + std::to_string(i));
            methods.push_back("Method" + std::to_string(i));
        }
        cls = &AddLoadedClass(explorer, "User.Big", properties, methods);
        explorer.BuildClassTree();
        node = explorer.ClassNode("User.Big");
    }
    FakeHost host;
    TClassExplorer explorer{host};
    TCacheClass* cls = nullptr;
    TClassTreeNode* node = nullptr;
};

// The timed span is the sync or rebuild alone, read off the clock around it: pausing the benchmark's
// timer reads the thread's CPU clock, which costs more than the sync of one member.
template <typename Bring> void TimeAfterOneAdded(benchmark::State& state, BigClass& big, Bring&& bring) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        big.cls->AddProperty("Added");
        const Clock::time_point start = Clock::now();
        bring();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        big.cls->DeleteProperty("Added");
        bring();
    }
    if (big.node->Child(0)->Count() != kMembers)
        state.SkipWithError("the added member's node stayed");
}

// The caller says which member it added (as the undo does).
void BM_SyncClassNodeMember(benchmark::State& state) {
    BigClass big;
    TimeAfterOneAdded(state, big,
                      [&] { big.explorer.SyncClassNodeMember(big.node, TClassNodeKind::Property, "Added"); });
}

// Every member looked at, for a paste of many.
void BM_SyncClassNodeMembers(benchmark::State& state) {
    BigClass big;
    TimeAfterOneAdded(state, big, [&] { big.explorer.SyncClassNodeMembers(big.node); });
}

void BM_RebuildClassNode(benchmark::State& state) {
    BigClass big;
    TimeAfterOneAdded(state, big, [&] { big.explorer.RebuildClassNode(big.node); });
}

struct ManyClasses {
    ManyClasses() {
        // Ten packages of 200 classes, registered in no particular order.
        for (int i = 0; i < kClasses; ++i)
            AddLoadedClass(explorer,
                           "Pkg" + std::to_string(i % 10) + ".Class" + std::to_string(kClasses - i));
        explorer.BuildClassTree();
        host.filter.SetFilter("Pkg0.*;Pkg2.*;Pkg4.*;Pkg6.*;Pkg8.*");
    }
    ScriptedDialogs dialogs;
    FakeHost host;
    TClassExplorer explorer{host};
};

void BM_RefilterUnchanged(benchmark::State& state) {
    ManyClasses many;
    for (auto _ : state)
        many.explorer.RefilterClassTree();
    state.SetItemsProcessed(state.iterations() * kClasses);
}

void BM_RefilterHalfHiddenAndShown(benchmark::State& state) {
    ManyClasses many;
    for (auto _ : state) {
        many.host.filter.SetActive(true);  // hides 1,000 classes
        many.host.filter.SetActive(false); // shows them again
    }
    if (many.explorer.ClassTree().RootCount() != kClasses)
        state.SkipWithError("the tree lost classes");
    state.SetItemsProcessed(state.iterations() * 2 * kClasses);
}

} // namespace

BENCHMARK(BM_SyncClassNodeMember)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncClassNodeMembers)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildClassNode)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefilterUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefilterHalfHiddenAndShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_SyncClassNodeMember/manual_time", "BM_RebuildClassNode/manual_time"},
          "sync after one member / rebuild (10,000)"},
         {{"BM_SyncClassNodeMembers/manual_time", "BM_RebuildClassNode/manual_time"},
          "sync of every member / rebuild (10,000)"}});
}
