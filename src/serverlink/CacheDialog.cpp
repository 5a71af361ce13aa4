#include "serverlink/CacheDialog.h"

#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheCSP.h"
#include "serverlink/CacheDialogModel.h"
#include "serverlink/CacheDialogNames.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

TCacheDialogWindow* g_window = nullptr;

// The existence tests by extension; the base name goes in as a literal. Routines are asked as
// the routine store asks, by kind.
struct TExistenceTest {
    const char* ext;
    const char* format;
};
constexpr TExistenceTest kExistenceTests[] = {
    {".CLS", "$D(^oddDEF(%s))'=0"},
    {".PRJ", "$D(^TarvProject(%s))'=0"},
};

bool IsRoutineExtension(std::string_view upperExt) {
    return upperExt == ".INT" || upperExt == ".BAS" || upperExt == ".INC" || upperExt == ".MAC";
}
constexpr char kGlobalExists[] = "$D(%s)";
constexpr char kFileExists[] = "##class(%%File).Exists(%s)";

} // namespace

void SetCacheDialogWindow(TCacheDialogWindow* window) {
    g_window = window;
}

TCacheDialogWindow* CacheDialogWindow() {
    return g_window;
}

// ---- TCustomCacheDialog ----------------------------------------------------------------------------

TCustomCacheDialog::TCustomCacheDialog() : Filter(text::kCacheDialogDefaultFilter) {}

TCustomCacheDialog::~TCustomCacheDialog() = default;

std::string TCustomCacheDialog::FileName() const {
    return files_.empty() ? std::string() : files_.front();
}

void TCustomCacheDialog::SetFileName(const std::string& name) {
    files_.clear();
    if (!name.empty())
        files_.push_back(name);
}

std::unique_ptr<TCacheDialogModel> TCustomCacheDialog::CreateForm() {
    return std::make_unique<TCacheDialogModel>(*this);
}

bool TCustomCacheDialog::RunForm() {
    std::unique_ptr<TCacheDialogModel> model = CreateForm();
    model->Fill();
    model->Show();
    TCacheDialogWindow* window = CacheDialogWindow();
    const bool confirmed = window && window->ShowModal(*model);
    chosenMasks_ = model->CurrentMasks();
    namespaceBoxState_ = model->NamespaceFilter();
    return confirmed && !files_.empty();
}

bool TCustomCacheDialog::Execute() {
    THive& hive = Hive();
    hive.CreateKey(text::kDialogRootKey);
    if (hive.ValueExists(text::kDialogRootKey, text::kDontUseOther)) {
        try {
            DoNotDisplayNonNamspaceItems = hive.ReadBool(text::kDialogRootKey, text::kDontUseOther);
        } catch (const ERegistryError&) {
            // A value of another type leaves the property as the caller set it.
        }
    }
    const bool confirmed = RunForm();
    hive.WriteBool(text::kDialogRootKey, text::kDontUseOther, namespaceBoxState_);
    return confirmed;
}

bool TCustomCacheDialog::ItemExists(const std::string& name) {
    if (!CacheConnect)
        throw ETarvelUserError(text::kDialogWithoutConnection);
    return ItemExists(*CacheConnect, name);
}

bool TCustomCacheDialog::ItemExists(TMConnect& connection, const std::string& name) {
    if (const std::string problem = TypedNameProblem(name); !problem.empty())
        throw ETarvelUserError(problem);
    const std::string ext = Upper(NameExtension(name));
    const std::string base(NameWithoutExtension(name));
    if (ext == ".GLB") {
        // A global typed without its "^" still means the global, never a local variable.
        const std::string global = !base.empty() && base.front() == '^' ? base : "^" + base;
        return connection.GetValue(Format(kGlobalExists, {global})) != "0";
    }
    if (ext == ".CSP" || ext == ".CSR") {
        const std::string file = TCacheCSP::ServerFileName(connection, name);
        return connection.GetValue(Format(kFileExists, {ServerValueLiteral(file)})) == "1";
    }
    if (IsRoutineExtension(ext))
        return RoutineExists(connection, base + ext);
    for (const TExistenceTest& test : kExistenceTests)
        if (ext == test.ext)
            return connection.GetValue(Format(test.format, {ServerValueLiteral(base)})) != "0";
    return false;
}

// ---- Open and save ---------------------------------------------------------------------------------

TCacheOpenDialog::TCacheOpenDialog() {
    OKCaption = text::kOpenDialogOK;
    Caption = text::kOpenDialogCaption;
    MultiSelect = true;
}

std::string TCacheSaveDialog::ReplacedItem(const std::string& name) {
    const std::string ext = Upper(NameExtension(name));
    // X.INT and X.BAS share one node: saving one replaces the other.
    if (CacheConnect && IsRoutineExtension(ext) && TypedNameProblem(name).empty()) {
        const std::string asked = std::string(NameWithoutExtension(name)) + ext;
        const std::string stored = StoredRoutineAt(*CacheConnect, asked);
        return stored.empty() ? std::string() : stored == asked ? name : stored;
    }
    return ItemExists(name) ? name : std::string();
}

TCacheSaveDialog::TCacheSaveDialog() {
    OKCaption = text::kSaveDialogOK;
    Caption = text::kSaveDialogCaption;
    MultiSelect = false;
}

bool TCacheSaveDialog::Execute() {
    if (!RunForm())
        return false;
    std::vector<std::string>& names = Files();
    if (!DefaultExt.empty()) {
        const std::string ext = DefaultExt.front() == '.' ? DefaultExt : "." + DefaultExt;
        for (std::string& name : names) {
            const std::string own = Upper(NameExtension(name));
            if (own != ".INT" && own != ".INC" && own != ".MAC" && own != ".BAS" && own != ".CSP" &&
                own != ".CSR")
                name = std::string(NameWithoutExtension(name)) + ext;
        }
    }
    for (std::string& name : names)
        if (NameExtension(name).empty())
            name += ReplaceAll(ChosenMasks(), "*", "");
    bool result = true;
    for (const std::string& name : names)
        if (const std::string replaced = ReplacedItem(name); !replaced.empty())
            result = AskYesNo(Format(text::kReplaceQuestion, {replaced}), Caption);
    return result;
}

} // namespace fenrik
