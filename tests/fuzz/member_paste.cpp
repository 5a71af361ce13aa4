// Any bytes as the text of a member paste: read by the class-definition reader into a scratch
// class, merged into a class shown in the tree and the tree's nodes brought in line. A text the
// reader refuses changes nothing; whatever is pasted, every member node of the class points at a
// member of its name, and nothing crashes, hangs or reads outside the text.
#include "classeditor/ClassCommands.h"
#include "classeditor/ClassExplorer.h"
#include "classeditor/MemberClipboard.h"
#include "classmodel/CacheClass.h"
#include "platform/ClipboardFormat.h"
#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/UserDialogs.h"
#include "support/ClassEditorHostStub.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using namespace fenrik;

namespace {

class TSilentDialogs : public TUserDialogs {
public:
    TModalResult MessageDlg(const std::string&, TMsgDlgType, unsigned, const std::string&) override {
        return TModalResult::mrOk;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return {};
    }
};

class TClipboard : public TClipboardService {
public:
    void SetMimeData(std::unique_ptr<QMimeData> d) override { data = std::move(d); }
    const QMimeData* MimeData() const override { return data.get(); }
    std::unique_ptr<QMimeData> data;
};

// Every member node of the class names a member the class has, under the node's caption.
void CheckNodes(const TClassTreeNode* node) {
    for (int i = 0; i < node->Count(); ++i) {
        const TClassTreeNode* child = node->Child(i);
        const TClassNodeData* data = child->Data();
        if (data && !data->Inherited && IsMemberKind(NodeKind(child)) &&
            GetNodeCaption(*data) != child->Text())
            std::abort();
        CheckNodes(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TSilentDialogs dialogs;
    static QTemporaryDir dir;
    static THive hive(dir.filePath(QStringLiteral("hive.ini")).toStdString());
    SetUserDialogs(&dialogs);
    SetHive(&hive);
    static test::TAbortingServer noServer;
    test::ClassEditorHostStub host;
    host.server = &noServer;
    TClassExplorer explorer(host);
    TClassCommands commands(host, explorer);
    TClipboard clipboard;
    TClassMemberClipboard part(explorer, commands, clipboard);
    part.SetReader([](const std::string& text, TCacheClass& into) {
        TClassMemberClipboard::ReadCdlMembers(text, into, 5);
    });
    auto model = explorer.NewClassModel("User.Target");
    model->FullyLoaded = true;
    model->AddProperty("Name");
    model->AddMethod("Run").Code = {" q 1"};
    model->AddParameter("P1");
    TCacheClass& cls = explorer.AddClassToModel(std::move(model));
    explorer.BuildClassTree();
    TClassTreeNode* node = explorer.ClassNode("User.Target");
    if (!node)
        std::abort();
    clipboard.data = MemberMimeData(std::string(reinterpret_cast<const char*>(data), size));
    const std::size_t before = cls.Properties.size() + cls.Methods.size() + cls.Parameters.size();
    try {
        part.PasteMemberFromClipboard(node);
    } catch (const ETarvelUserError&) {
        // Refused whole: nothing merged.
        if (cls.Properties.size() + cls.Methods.size() + cls.Parameters.size() != before || cls.Modified)
            std::abort();
    }
    if (TClassTreeNode* again = explorer.ClassNode("User.Target"))
        CheckNodes(again);
    else
        std::abort();
    return 0;
}
