// The class tree's node rules at size: bringing a class node of 5,000 properties and 5,000 methods
// in line after one member was added, against rebuilding the node; and refiltering a tree of
// 2,000 registered classes, unchanged and with half of them hidden and shown again.

#include "RatioReporter.h"
#include "classeditor/ExplorerFixture.h"

#include <benchmark/benchmark.h>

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

void BM_SyncClassNodeMembers(benchmark::State& state) {
    BigClass big;
    for (auto _ : state) {
        state.PauseTiming();
        big.cls->AddProperty("Added");
        state.ResumeTiming();
        big.explorer.SyncClassNodeMembers(big.node);
        state.PauseTiming();
        big.cls->DeleteProperty("Added");
        big.explorer.SyncClassNodeMembers(big.node);
        state.ResumeTiming();
    }
}

void BM_RebuildClassNode(benchmark::State& state) {
    BigClass big;
    for (auto _ : state) {
        state.PauseTiming();
        big.cls->AddProperty("Added");
        state.ResumeTiming();
        big.explorer.RebuildClassNode(big.node);
        state.PauseTiming();
        big.cls->DeleteProperty("Added");
        big.explorer.RebuildClassNode(big.node);
        state.ResumeTiming();
    }
}

struct ManyClasses {
    ManyClasses() {
        // Ten packages of 200 classes, registered in no particular order.
        for (int i = 0; i < kClasses; ++i)
            AddLoadedClass(explorer, "Pkg" + std::to_string(i % 10) + ".Class" + std::to_string(kClasses - i));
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

BENCHMARK(BM_SyncClassNodeMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildClassNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefilterUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefilterHalfHiddenAndShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv,
        {{{"BM_SyncClassNodeMembers", "BM_RebuildClassNode"}, "sync after one member / rebuild (10,000)"}});
}
