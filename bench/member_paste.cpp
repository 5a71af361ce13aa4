// Pasting 500 members (250 over members of the same name, 250 new) into a class of 5,000 members
// shown in the tree, against rebuilding the class node of the result.

#include "RatioReporter.h"
#include "classeditor/ClassCommands.h"
#include "classeditor/ExplorerFixture.h"
#include "classeditor/MemberClipboard.h"
#include "platform/ClipboardFormat.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace fenrik;
using namespace fenrik::test;

namespace {

// Times a paste of members into a large class and, for scale, a rebuild of that class's tree node
// after the same paste. BigClass wires explorer, commands and clipboard together and gives the
// clipboard part its own reader, which ignores the text, so parsing real member text is not in the
// time. The paste benchmark makes a new BigClass per iteration because pasting changes the class;
// the rebuild pastes once and then repeats.
constexpr int kMembers = 5000;
constexpr int kPasted = 500;

class Clipboard : public TClipboardService {
public:
    void SetMimeData(std::unique_ptr<QMimeData> d) override { data = std::move(d); }
    const QMimeData* MimeData() const override { return data.get(); }
    std::unique_ptr<QMimeData> data = MemberMimeData("members");
};

struct BigClass {
    BigClass() {
        std::vector<std::string> properties, methods;
        for (int i = 0; i < kMembers / 2; ++i) {
            properties.push_back("Property" + std::to_string(i));
            methods.push_back("Method" + std::to_string(i));
        }
        cls = &AddLoadedClass(explorer, "User.Big", properties, methods);
        explorer.BuildClassTree();
        node = explorer.ClassNode("User.Big");
        // What the reader makes of the clipboard's text.
        part.SetReader([](const std::string&, TCacheClass& into) {
            for (int i = 0; i < kPasted; ++i) {
                // Names go up in tens: i = 0 to 249 gives Method0 to Method2490, which the class
                // has, and i = 250 to 499 gives Method2500 to Method4990, which it lacks.
                TCacheMethod& m = into.AddMethod("Method" + std::to_string(i * 10));
                m.Code = {" q " + std::to_string(i)};
            }
        });
    }
    ScriptedDialogs dialogs;
    FakeHost host;
    // Declaration order matters from host to part: each object is built after those passed to it
    // and destroyed before them.
    TClassExplorer explorer{host};
    TClassCommands commands{host, explorer};
    Clipboard clipboard;
    TClassMemberClipboard part{explorer, commands, clipboard};
    TCacheClass* cls = nullptr;
    TClassTreeNode* node = nullptr;
};

void BM_PasteMembers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto big = std::make_unique<BigClass>();
        state.ResumeTiming();
        big->part.PasteMemberFromClipboard(big->node);
        state.PauseTiming();
        // 2,500 + 250 = 2,750 methods: a replaced one leaves the count alone, a new one raises it.
        if (big->cls->Methods.size() != kMembers / 2 + kPasted / 2)
            state.SkipWithError("the paste lost or doubled members");
        // Freed while the clock is stopped, so tearing down the class and its tree is not timed.
        big.reset();
        state.ResumeTiming();
    }
}

void BM_RebuildPastedClassNode(benchmark::State& state) {
    BigClass big;
    big.part.PasteMemberFromClipboard(big.node);
    for (auto _ : state)
        big.explorer.RebuildClassNode(big.node);
}

} // namespace

BENCHMARK(BM_PasteMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPastedClassNode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(
        argc, argv, {{{"BM_PasteMembers", "BM_RebuildPastedClassNode"}, "paste 500 into 5,000 / rebuild"}});
}
