/*
 * Holds what the server file dialog shows and decides what its clicks and typed text do. Fill
 * reads the dialog's filter and lists the chosen file type; Show builds on the names and type that
 * Fill left, loads the history and sets the starting text; after that user actions change the
 * list, the folder and the text until OK accepts names. The entries stay in listing order and
 * DisplayOrder gives the order to show, so an item index refers to items_, not to a row. Accepted
 * names go into the dialog's own list, and listGeneration_ rises when entries are added or
 * removed.
 */
#include "serverlink/CacheDialogModel.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"
#include "platform/UserDialogs.h"
#include "serverlink/CacheDialog.h"
#include "serverlink/CacheDialogNames.h"
#include "serverlink/CacheDialogStrings.h"
#include "serverlink/Connection.h"
#include "serverlink/ServerText.h"

#include <QString>
#include <algorithm>

namespace fenrik {

namespace {

constexpr char kNamespaceExpr[] = "$znspace";
constexpr char kCreateDirectory[] = "##class(%%File).CreateDirectory(%s)";
constexpr char kApplicationsMasks[] = "*.CSP";

std::string Trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return {};
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// Gives at least one part and keeps empty ones: "a||b" split at "|" gives "a", "" and "b".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t at = text.find(separator);
        out.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return out;
        text.remove_prefix(at + 1);
    }
}

// Split at the commas that stand outside double quotes, as selected names are joined.
std::vector<std::string> SplitQuotedList(std::string_view text) {
    // Quotes stay in the parts. A doubled quote inside a name flips the state twice and so leaves
    // it unchanged; "A,B.INT", "C.INT" gives two parts, the second with a leading blank.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

bool IsPattern(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// CSP files are listed in the server's order; everything else by name.
bool MentionsCSP(std::string_view masks) {
    for (const char* mark : {"CSP", "csp", "CSR", "csr"})
        if (masks.find(mark) != std::string_view::npos)
            return true;
    return false;
}

bool IsFileRecord(const TCacheDialogItem& item) {
    return item.Record && item.Record->Kind == TCSPNodeData::kFile;
}

// The dialog lists a name for choosing when it is a document: no CSP record, or a CSP file.
bool IsChoosable(const TCacheDialogItem& item) {
    return !item.Record || IsFileRecord(item);
}

} // namespace

TCacheDialogModel::TCacheDialogModel(TCustomCacheDialog& dialog) : dialog_(dialog), names_(dialog.Files()) {}

TMConnect& TCacheDialogModel::Connection() const {
    if (!dialog_.CacheConnect)
        throw ETarvelUserError(text::kDialogWithoutConnection);
    return *dialog_.CacheConnect;
}

const std::string& TCacheDialogModel::NamespaceAnswer() {
    // The server is asked on first use only; later calls return the kept answer.
    if (!namespace_)
        namespace_ = Connection().GetValue(kNamespaceExpr);
    return *namespace_;
}

std::string TCacheDialogModel::CurrentMasks() const {
    return typeIndex_ >= 0 && typeIndex_ < static_cast<int>(typeMasks_.size()) ? typeMasks_[typeIndex_]
                                                                               : std::string();
}

// ---- Filling and showing -------------------------------------------------------------------------

void TCacheDialogModel::Fill() {
    // A filter "Routines|*.INT,*.MAC|Classes|*.cls" splits into four parts and gives two file
    // types.
    const std::vector<std::string> parts = Split(dialog_.Filter, '|');
    typeNames_.clear();
    typeMasks_.clear();
    cspMode_ = false;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string masks = i + 1 < parts.size() ? parts[i + 1] : std::string();
        for (const std::string& mask : Split(WithoutBlanks(masks), ','))
            if (!IsDialogExtension(NameExtension(mask)))
                throw ETarvelUserError(Format(
                    dialog_.IsSaveDialog() ? text::kSaveFilterInvalid : text::kOpenFilterInvalid, {masks}));
        typeNames_.push_back(parts[i]);
        typeMasks_.push_back(masks);
        // One CSP type is enough to turn this on for the whole dialog, whichever type is chosen
        // later.
        cspMode_ = cspMode_ || MentionsCSP(masks);
    }
    if (typeIndex_ >= static_cast<int>(typeNames_.size()))
        typeIndex_ = -1;

    std::stable_sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
        return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) < 0;
    });
    for (TCacheDialogItem& item : items_)
        item.Selected = false;

    // Must be set before ChooseFileType, which lists with it.
    namespaceFilter_ = dialog_.DoNotDisplayNonNamspaceItems;

    // FilterIndex counts from 1, so 2 chooses typeMasks_[1]. Zero or a number past the last type
    // lists nothing.
    if (dialog_.FilterIndex > 0 && dialog_.FilterIndex <= static_cast<int>(typeNames_.size()))
        ChooseFileType(dialog_.FilterIndex - 1);

    // The chosen names are selected once the list holds them.
    for (const std::string& name : names_) {
        // Only the first fitting entry in display order is selected for a name, and the first name
        // found decides where the list scrolls.
        for (int i : DisplayOrder()) {
            if (SameText(items_[i].Caption, name)) {
                if (!scrollTarget_)
                    scrollTarget_ = i;
                items_[i].Selected = true;
                break;
            }
        }
    }
}

void TCacheDialogModel::Show() {
    okRunning_ = false;
    history_.clear();
    THive& hive = Hive();
    for (int i = 0; i < HistoryCapacity; ++i) {
        // Entries are stored under the names "0", "1" and so on. Missing and empty ones are
        // skipped and the rest close up: values 0 and 2 become entries 0 and 1.
        const std::string name = std::to_string(i);
        if (!hive.ValueExists(text::kDialogHistoryKey, name))
            continue;
        try {
            std::string entry = hive.ReadString(text::kDialogHistoryKey, name);
            if (!entry.empty())
                history_.push_back(std::move(entry));
        } catch (const ERegistryError&) {
            // A value of another type is no history entry.
        }
    }
    const std::string& ns = NamespaceAnswer();
    if (std::find(folders_.begin(), folders_.end(), ns) == folders_.end())
        folders_.push_back(ns);
    SetFolderIndex(0);
    FileNameText.clear();
    for (const std::string& name : names_)
        FileNameText += (FileNameText.empty() ? "" : " ") + name;
    // Choosing a type in Fill filtered the history before it was loaded here, so it is filtered
    // again.
    RefilterHistory();
}

// ---- History ---------------------------------------------------------------------------------------

void TCacheDialogModel::RefilterHistory() {
    historyDropDown_.clear();
    const std::string masksText = CurrentMasks();
    const std::vector<std::string> masks = Split(WithoutBlanks(masksText), ',');
    for (const std::string& entry : history_) {
        const std::string name = UndoubleQuotes(entry);
        // With no file type chosen all entries fit; otherwise one matching mask is enough,
        // whatever the case of the letters. The test uses the unquoted name, but the entry is
        // offered as stored.
        const bool fits = masksText.empty() ||
                          std::any_of(masks.begin(), masks.end(),
                                      [&](const std::string& m) { return MatchesMask(name, m, false); });
        if (fits)
            historyDropDown_.push_back(entry);
    }
}

void TCacheDialogModel::SaveHistory() const {
    THive& hive = Hive();
    hive.CreateKey(text::kDialogHistoryKey);
    for (std::size_t i = 0; i < history_.size(); ++i)
        hive.WriteString(text::kDialogHistoryKey, std::to_string(i), history_[i]);
}

// ---- The list --------------------------------------------------------------------------------------

std::vector<int> TCacheDialogModel::DisplayOrder() const {
    // Builds indexes into items_ in the order to show and leaves items_ itself alone, so a stored
    // index such as scrollTarget_ keeps its meaning.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (sorted_) {
        // The keys are converted once, not in every comparison. The stable sort leaves captions
        // that differ only in case in listing order.
        std::vector<QString> keys;
        keys.reserve(items_.size());
        for (const TCacheDialogItem& item : items_)
            keys.push_back(ToQString(item.Caption));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[a].compare(keys[b], Qt::CaseInsensitive) < 0; });
    }
    return order;
}

int TCacheDialogModel::SelectedCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i.Selected; }));
}

std::optional<int> TCacheDialogModel::TakeScrollTarget() {
    std::optional<int> target = scrollTarget_;
    scrollTarget_.reset();
    return target;
}

void TCacheDialogModel::ClearItems() {
    items_.clear();
    scrollTarget_.reset();
    // Raised here and again once a listing is complete, so one listing can move the counter by
    // more than one; compare it for change only.
    ++listGeneration_;
}

void TCacheDialogModel::ChooseFileType(int index) {
    if (index < 0 || index >= static_cast<int>(typeMasks_.size()))
        return;
    // Set first, because both calls below read the masks of the chosen type.
    typeIndex_ = index;
    RefilterHistory();
    ListMasks(typeMasks_[index]);
}

void TCacheDialogModel::ListMasks(const std::string& masks) {
    ClearItems();
    lastMasks_ = masks;
    sorted_ = !MentionsCSP(masks);
    TServerDocumentLister lister(Connection());
    // In a namespace whose own name holds "%" such names are shown even with the filter on.
    lister.HideOtherNamespaces = namespaceFilter_ && Connection().NameSpace().find('%') == std::string::npos;
    const std::string current = CurrentMasks();
    const std::vector<std::string> typeMasks =
        current.empty() ? std::vector<std::string>() : Split(current, ',');
    for (const std::string& raw : Split(masks, ',')) {
        const std::string mask = Trimmed(raw);
        if (mask.empty())
            continue;
        std::string ext(NameExtension(mask));
        const std::string base(NameWithoutExtension(mask));
        // A typed "AB*" has no extension and takes that of the type's single mask, so with "*.MAC"
        // it lists macros. With several masks none is taken and List refuses the empty extension.
        if (ext.empty() && typeMasks.size() == 1)
            ext = NameExtension(Trimmed(typeMasks.front()));
        const std::string upper = Upper(ext);
        // CSP applications are listed from the top, so folders opened before are dropped and only
        // the namespace remains.
        if (upper == ".CSP" || upper == ".*") {
            folders_.assign(1, NamespaceAnswer());
            SetFolderIndex(0);
        }
        if (!lister.List(upper, base, items_))
            throw ETarvelUserError(Format(text::kFilterExtensionInvalid, {ext}));
    }
    ++listGeneration_;
}

void TCacheDialogModel::SetNamespaceFilter(bool on) {
    namespaceFilter_ = on;
    // The filter has no effect in a namespace with "%" in its name, and before the first listing
    // there is nothing to repeat.
    if (Connection().NameSpace().find('%') == std::string::npos && !lastMasks_.empty())
        ListMasks(lastMasks_);
}

void TCacheDialogModel::SetSelected(int item, bool selected) {
    if (item >= 0 && item < static_cast<int>(items_.size()))
        items_[item].Selected = selected;
}

void TCacheDialogModel::SelectionChanged() {
    std::vector<int> selected;
    for (int i : DisplayOrder())
        if (items_[i].Selected)
            selected.push_back(i);
    // A typed pattern survives a change of selection, except while OK runs and needs the selected
    // names in its place. In CSP mode other text also stays unless exactly one entry, a file, is
    // selected.
    if (!IsPattern(FileNameText) || okRunning_) {
        if (!cspMode_ || (selected.size() == 1 && IsFileRecord(items_[selected.front()])))
            FileNameText.clear();
    }
    if (selected.size() > 1 && dialog_.MultiSelect) {
        for (int i : selected) {
            if (!IsChoosable(items_[i]))
                continue;
            if (!FileNameText.empty())
                FileNameText += ", ";
            // Quotes keep a comma inside a name apart from the separators, and SplitQuotedList
            // relies on them in OK. Two names read "A.INT", "B.INT".
            FileNameText += "\"" + DoubleQuotes(items_[i].Caption) + "\"";
        }
    } else if (selected.size() == 1 && IsChoosable(items_[selected.front()])) {
        FileNameText = items_[selected.front()].Caption;
    }
}

void TCacheDialogModel::ChooseHistoryEntry(const std::string& entry) {
    FileNameText = entry;
    if (IsPattern(entry)) {
        ListMasks(entry);
        return;
    }
    // Selects the first shown entry whose caption begins with the text in any case; "AB" finds
    // "abc.INT". Without a match the selection stays as it was.
    for (int i : DisplayOrder()) {
        const std::string& caption = items_[i].Caption;
        if (caption.size() >= entry.size() &&
            SameText(std::string_view(caption).substr(0, entry.size()), entry)) {
            for (TCacheDialogItem& item : items_)
                item.Selected = false;
            items_[i].Selected = true;
            scrollTarget_ = i;
            return;
        }
    }
}

// ---- CSP folders -----------------------------------------------------------------------------------

void TCacheDialogModel::SetFolderIndex(int index) {
    folderIndex_ = index;
    // Entry 0 is the namespace, which has no level above it and takes no new folder.
    upLevelEnabled_ = newFolderEnabled_ = index > 0;
}

std::string TCacheDialogModel::CurrentFolderAddress() const {
    return folderIndex_ >= 0 && folderIndex_ < static_cast<int>(folders_.size())
               ? Trimmed(folders_[folderIndex_])
               : std::string();
}

bool TCacheDialogModel::AtNamespaceLevel() const {
    return folderIndex_ <= 0; // the first folder entry is the namespace
}

void TCacheDialogModel::OpenFolder(const TCSPNodeData& folder) {
    const std::string address = folder.Path;
    names_.clear();
    // Indented by depth: with one entry present the next gets 4 blanks, the one after it 6.
    // CurrentFolderAddress trims them off again.
    folders_.push_back(RepeatChar(' ', 2 * (static_cast<int>(folders_.size()) + 1)) + address);
    SetFolderIndex(static_cast<int>(folders_.size()) - 1);
    ClearItems();
    sorted_ = false;
    TServerDocumentLister(Connection()).ListCSPFolder(address, true, items_);
    for (const TCacheDialogItem& item : items_)
        if (IsFileRecord(item))
            names_.push_back(item.Record->Path);
    ++listGeneration_;
    // Leaves the bare name, so that "/csp/a/x.csp" becomes "x.csp" and OK can put the newly opened
    // folder in front.
    if (const std::size_t at = FileNameText.find_last_of("/\\"); at != std::string::npos)
        FileNameText.erase(0, at + 1);
}

void TCacheDialogModel::ListFolderLevel(int index) {
    // Listing the applications also clears items_ and resets the folder list. The branch below
    // only appends, so the caller must have removed the old entries.
    if (index == 0) {
        ListMasks(kApplicationsMasks);
        return;
    }
    sorted_ = false;
    TServerDocumentLister(Connection()).ListCSPFolder(Trimmed(folders_[index]), false, items_);
    ++listGeneration_;
}

void TCacheDialogModel::ChooseFolder(int index) {
    if (index < 0 || index >= static_cast<int>(folders_.size()))
        return;
    // The last entry is the deepest folder opened, so nothing is cut off and nothing is listed
    // again.
    if (index == static_cast<int>(folders_.size()) - 1) {
        SetFolderIndex(index);
        return;
    }
    folders_.erase(folders_.begin() + index + 1, folders_.end());
    SetFolderIndex(index);
    // Removes the leading entries that carry a CSP record, up to the first without one; when all
    // carry one the list is emptied.
    const auto firstOther =
        std::find_if(items_.begin(), items_.end(), [](const auto& i) { return !i.Record; });
    items_.erase(items_.begin(), firstOther);
    scrollTarget_.reset();
    ++listGeneration_;
    ListFolderLevel(index);
}

void TCacheDialogModel::UpOneLevel() {
    if (folderIndex_ > 0)
        ChooseFolder(folderIndex_ - 1);
}

void TCacheDialogModel::NewCSPFolder() {
    if (folderIndex_ <= 0)
        return;
    std::string name = text::kCreateFolderDefault;
    if (!UserDialogs().InputQuery(text::kCreateFolderCaption, text::kCreateFolderPrompt, name) ||
        name.empty())
        return;
    // The name becomes part of a server path: it must not climb out of the folder.
    if (!IsCSPFolderName(name)) {
        ShowMessage(Format(text::kTypedFolderInvalid, {name}));
        return;
    }
    const std::string address = CurrentFolderAddress();
    const std::string directory = TCacheCSP::ServerFileName(Connection(), address) + "/" + name;
    // The directory is created before the entry is added, and any answer but "1" leaves the list
    // as it was.
    if (Connection().GetValue(Format(kCreateDirectory, {ServerValueLiteral(directory)})) != "1") {
        ShowMessage(Format(text::kFolderNotCreated, {directory}));
        return;
    }
    TCacheDialogItem item;
    item.Caption = name;
    item.ImageIndex = ciFolder;
    item.TypeText = text::kTypeCSPDirectory;
    // With this record a double click can open the new folder without listing its parent again.
    item.Record = TCSPNodeData{TCSPNodeData::kFolder, address + "/" + name, directory};
    items_.push_back(std::move(item));
    ++listGeneration_;
}

bool TCacheDialogModel::DoubleClick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return false;
    if (items_[index].Record && !IsFileRecord(items_[index])) {
        const TCSPNodeData folder = *items_[index].Record; // the list is about to be cleared
        OpenFolder(folder);
        return false;
    }
    if (!items_[index].Record && !FileNameText.empty())
        names_.assign(1, FileNameText);
    return OK();
}

// ---- OK --------------------------------------------------------------------------------------------

std::string TCacheDialogModel::FirstMaskExtension() const {
    // Masks "*.INT,*.MAC" become ".INT,.MAC" and then ".INT"; without a chosen type the result is
    // empty.
    std::string ext = ReplaceAll(CurrentMasks(), "*.", ".");
    CutAtComma(ext);
    return Trimmed(ext);
}

bool TCacheDialogModel::OK() {
    // Clears the flag on every way out, exceptions included. SelectionChanged reads it to know
    // that a pattern may be replaced.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(okRunning_);

    const int selected = SelectedCount();
    const std::string typed = Trimmed(FileNameText);
    // Several selected names are not remembered, and text already in the history in any case keeps
    // its place. A full history loses its last entry.
    if (selected <= 1 && !typed.empty() &&
        std::none_of(history_.begin(), history_.end(),
                     [&](const std::string& h) { return SameText(h, typed); })) {
        if (static_cast<int>(history_.size()) >= HistoryCapacity)
            history_.pop_back();
        history_.insert(history_.begin(), typed);
        SaveHistory();
        RefilterHistory();
    }

    // A pattern is a request to list, not a name, so the new list is shown and nothing is accepted
    // yet.
    if (IsPattern(FileNameText) && selected == 0) {
        ListMasks(FileNameText);
        return false;
    }
    // Saving needs an application to save into. At the namespace level only typed text that begins
    // with "/" can name one itself.
    if (cspMode_ && dialog_.IsSaveDialog() && AtNamespaceLevel() && (typed.empty() || typed.front() != '/')) {
        ShowMessage(text::kSelectCSPApplication);
        return false;
    }
    if ((FileNameText.empty() || IsPattern(FileNameText)) && selected > 0)
        SelectionChanged();

    // Nothing typed and nothing selected chooses nothing: names left from before are no choice.
    names_.clear();
    const std::string text = Trimmed(FileNameText);
    if (text.empty())
        return false;
    // Only a multiple selection is quoted and joined with commas. Otherwise a comma is part of the
    // name, and "A,B.INT" stays one name.
    const std::vector<std::string> parts = selected > 1 ? SplitQuotedList(text) : Split(text, '\t');
    for (const std::string& part : parts) {
        std::string name = UndoubleQuotes(Trimmed(part));
        if (name.empty())
            continue;
        // With the masks "*.MAC,*.INT" a typed "ABC" becomes "ABC.MAC".
        if (!IsDialogExtension(NameExtension(name)))
            name += FirstMaskExtension();
        // A name without a slash is taken in the current folder: "x.csp" in "/csp/a" becomes
        // "/csp/a/x.csp".
        if (cspMode_ && name.find('/') == std::string::npos)
            name = CurrentFolderAddress() + "/" + name;
        const std::string bare(NameWithoutExtension(name));
        for (const TCacheDialogItem& item : items_) {
            if (item.Record && SameText(item.Caption, bare)) {
                name = item.Record->Path;
                break;
            }
        }
        // ItemExists throws on a name that breaks its kind's grammar, so the name is checked here
        // first. A refused name is skipped and the rest are still tried.
        if (const std::string problem = TypedNameProblem(name); !problem.empty()) {
            ShowMessage(problem);
            continue;
        }
        if (!dialog_.IsSaveDialog() && !dialog_.ItemExists(name)) {
            ShowMessage(Format(text::kFileDoesNotExist, {name}));
            continue;
        }
        names_.push_back(std::move(name));
    }
    // One accepted name is enough, even when others were refused with a message.
    return !names_.empty();
}

} // namespace fenrik
