/*
 * Reads an exported project from an XML or a binary file, lists what it holds and stores the
 * chosen parts on the server. ReadProjectFile picks the reader by extension and fills the item
 * lists; CollectSelection then copies the checked names into the selection lists, and it is these
 * that Run works from. The parsed document or the binary records stay in memory between reading
 * and running, so a Clear in between leaves nothing to import. Run imports, compiles on request
 * and closes the log with the outcome. A single element that fails sets Failed and lets the import
 * go on, while an exception ends it and reaches the caller after that last log line.
 */
#include "projects/ProjectImport.h"

#include "classmodel/CacheClass.h"
#include "classmodel/CdlReader.h"
#include "classmodel/ClassCompile.h"
#include "platform/Errors.h"
#include "platform/LocalPath.h"
#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "platform/UserDialogs.h"
#include "projects/ImportStrings.h"
#include "projects/Project.h"
#include "projects/ProjectFile.h"
#include "projects/Strings.h"
#include "projects/XmlClass.h"
#include "projects/XmlContent.h"
#include "projects/XmlLayer.h"
#include "serverlink/Blob.h"
#include "serverlink/BlobNames.h"
#include "serverlink/CacheRoutine.h"
#include "serverlink/Connection.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerRequests.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace fenrik {

namespace {

// Indexed by step: the position in this table is the order in which the wizard shows the pages,
// whatever the values of the page ids. Includes come before routines here.
constexpr int kStepPages[kImportStepCount] = {ipWelcome, ipFile, ipClasses,  ipIncludes, ipRoutines,
                                              ipGlobals, ipCSP,  ipPictures, ipSummary,  ipProgress};

// The first placeholder takes the routine name without its extension, the second the project name
// as a server literal. RunPrePostImport fills both.
constexpr char kPreImportCall[] = "$$PreImport^%s(%s)";
constexpr char kPostImportCall[] = "$$PostImport^%s(%s)";
// Put before the expression in the log only; the server is asked for the value of the bare
// expression.
constexpr char kWriteCommand[] = "w ";
// The project global restored from the carrier BLOB; the reference is a literal inside a literal.
constexpr char kImportFromBlob[] = "$$ImportFromBLOB^%%ZADOZAD(%d,%s)";
constexpr char kCarrierBlobKind[] = "EXIMBLOB";
constexpr char kNextProject[] = "$O(%s(%s))";

// The comparison leans on the order of the page ids: an id placed after ipRoutines counts as an
// item page. For such a page without items of its own, PagesFilled must report true, or the wizard
// would pass over it.
bool IsItemPage(int page) {
    return page == ipClasses || page == ipPictures || page >= ipRoutines;
}

// The flags are indexed by page id, not by step, hence the translation first.
bool Skipped(int step, const TImportPagesFilled& filled) {
    const int page = ImportPageOfStep(step);
    return IsItemPage(page) && !filled[static_cast<std::size_t>(page)];
}

// Brings a name to the form IsNameSelected compares: "/CSP/User/" becomes "csp/user". One slash is
// taken off at each end, and a lone "/" becomes empty, which the second test has to allow for.
std::string WithoutSlashes(std::string_view name) {
    std::string s = Lower(name);
    if (!s.empty() && s.front() == '/')
        s.erase(0, 1);
    if (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

// Ignores case but, unlike IsNameSelected, lets slashes count.
bool ContainsNoCase(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& s : list)
        if (SameText(s, name))
            return true;
    return false;
}

// The key into a buffer the caller keeps, so that a run of keys allocates nothing.
std::string_view RoutineKey(TXmlElement element, std::string& key, std::string& scratch) {
    // Each view is copied into the key before scratch is used again, because the second call may
    // overwrite the text the first view points to. The name "Main" with the type "MAC" gives
    // "Main.MAC". The view returned points into key and holds until the next run.
    key.assign(XmlAnsiView(element.attribute("name").value(), scratch));
    key += '.';
    key.append(XmlAnsiView(element.attribute("type").value(), scratch));
    return key;
}

// For callers that keep the key: the text is returned by value, so it does not depend on a shared
// buffer.
std::string RoutineKey(TXmlElement element) {
    std::string key, scratch;
    RoutineKey(element, key, scratch);
    return key;
}

// From the last dot on; empty when there is none.
std::string_view Extension(std::string_view name) {
    // "Pkg.Main.INC" gives ".INC", dot included. The result is a view into the argument and must
    // not outlive it.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Points the import at the project it builds for as long as the scope lasts.
class TCurrentProject {
public:
    // The slot is cleared on an early return or an exception as well, so the import does not keep
    // a pointer to a project that is gone.
    TCurrentProject(TTarvelProject*& slot, TTarvelProject& project) : slot_(slot) { slot_ = &project; }
    ~TCurrentProject() { slot_ = nullptr; }
    // A copy would clear the slot when it is destroyed, while the original is still in use.
    TCurrentProject(const TCurrentProject&) = delete;
    TCurrentProject& operator=(const TCurrentProject&) = delete;

private:
    TTarvelProject*& slot_;
};

// The file's bytes in a buffer the document takes over: read once, and not copied again to be
// parsed.
std::pair<TXmlBuffer, std::size_t> ReadWholeFile(const std::string& fileName) {
    QFile file(LocalPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(Format(text::kPrjImportNoFile, {fileName}));
    // A negative size is taken as zero; whatever the file does hold is then picked up by the atEnd
    // branch.
    auto size = static_cast<std::size_t>(std::max<qint64>(file.size(), 0));
    TXmlBuffer bytes = XmlNewBuffer(size);
    const qint64 read = file.read(bytes.get(), static_cast<qint64>(size));
    if (read < 0)
        throw ETarvelUserError(Format(text::kPrjImportNoFile, {fileName}));
    // From here on the size is what was read, which may be less than the file reported.
    size = static_cast<std::size_t>(read);
    if (!file.atEnd()) {
        // The file grew while it was read.
        const QByteArray rest = file.readAll();
        // Both parts go into one new block, since the parser needs the text in one piece: with 100
        // bytes read and 20 more found, the block is 120 bytes long.
        TXmlBuffer whole = XmlNewBuffer(size + static_cast<std::size_t>(rest.size()));
        std::memcpy(whole.get(), bytes.get(), size);
        std::memcpy(whole.get() + size, rest.constData(), static_cast<std::size_t>(rest.size()));
        size += static_cast<std::size_t>(rest.size());
        bytes = std::move(whole);
    }
    // The length travels with the buffer because the buffer may be longer than the text in it.
    return {std::move(bytes), size};
}

} // namespace

// ---- Wizard steps -----------------------------------------------------------------------------

int ImportPageOfStep(int step) {
    // A step outside the table falls back to the welcome page instead of reading past its ends.
    return step >= 0 && step < kImportStepCount ? kStepPages[step] : ipWelcome;
}

// Passes over item pages that have nothing to show. The search stops at the last step, which is
// taken without a test. Without pictures, going on from step 6 (CSP) leads to step 8, the summary.
int NextImportStep(int step, const TImportPagesFilled& filled) {
    if (step >= kImportStepCount - 1)
        return step;
    int next = step + 1;
    while (next < kImportStepCount - 1 && Skipped(next, filled))
        ++next;
    return next;
}

// The mirror of NextImportStep: from step 8 without pictures it goes back to step 6 if there are
// CSP files. Step 0 is taken without a test, so the search ends there at the latest.
int PreviousImportStep(int step, const TImportPagesFilled& filled) {
    if (step <= 0)
        return 0;
    int back = step - 1;
    while (back > 0 && Skipped(back, filled))
        --back;
    return back;
}

// ---- Rules ------------------------------------------------------------------------------------

bool IsNameSelected(const std::vector<std::string>& list, std::string_view name) {
    // The wanted name is normalised once, the entries as they are compared. Case and an outer
    // slash make no difference, so "/csp/app" matches an entry "CSP/App/".
    const std::string wanted = WithoutSlashes(name);
    for (const std::string& entry : list)
        if (WithoutSlashes(entry) == wanted)
            return true;
    return false;
}

// Supplies the maximum of the progress display. Text and comment nodes do not count, nor does a
// Checksum element, as neither is an import step.
int CountImportElements(TXmlElement element) {
    int n = 0;
    for (TXmlElement c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !XmlIsNamed(c, "Checksum"))
            ++n;
    return n;
}

std::vector<std::string> ListProjectGlobalNames(TServerRequests& server) {
    std::vector<std::string> names;
    // Starts with an empty subscript; each name the server answers becomes the subscript of the
    // next request. Take judges every answer and ends the loop.
    TServerWalk walk(text::kProjectGlobal);
    for (std::string at; walk.Take(
             at = server.GetValue(Format(kNextProject, {text::kProjectGlobal, ServerValueLiteral(at)})));)
        names.push_back(at);
    return names;
}

// ---- Name set ----------------------------------------------------------------------------------

void TNameSet::Reserve(std::size_t count) {
    // Sizes are powers of two from 64 up, at least twice the number of names expected: 100 names
    // need 200 slots and get 256. A table that is large enough already is left as it is.
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    while (size < 2 * count)
        size *= 2;
    if (size != slots_.size())
        Rehash(size);
}

void TNameSet::Insert(std::string_view name) {
    // Growing before the search keeps at least half of the slots free, so a probe is sure to meet
    // a free one and end. The 33rd name would need 66 of 64 slots and doubles the table to 128.
    if ((count_ + 1) * 2 > slots_.size())
        Rehash(slots_.empty() ? 64 : 2 * slots_.size());
    const std::uint32_t hash = HashOf(name);
    // Works as a remainder only because the size is a power of two.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& slot = slots_[i];
        if (slot.Length == kFree) {
            // The slot stores where the text lies in texts_ rather than a pointer, so it stays
            // right when texts_ is reallocated.
            slot = {hash, static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(name.size())};
            texts_.append(name);
            ++count_;
            return;
        }
        // The stored hash is compared first, so texts are compared only when the hashes agree. A
        // name already present is not added twice.
        if (slot.Hash == hash && Text(slot) == name)
            return;
    }
}

bool TNameSet::Contains(std::string_view name) const {
    // Without slots the mask below would wrap round to the largest value and the loop would index
    // an empty vector.
    if (slots_.empty())
        return false;
    const std::uint32_t hash = HashOf(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = slots_[i];
        // A free slot proves the name absent, because Insert would have used it. This holds as
        // long as single names are not removed from the table.
        if (slot.Length == kFree)
            return false;
        if (slot.Hash == hash && Text(slot) == name)
            return true;
    }
}

// Leaves no slots at all, which is the state that Insert, Reserve and Contains test for before
// they use the table.
void TNameSet::Clear() {
    texts_.clear();
    slots_.clear();
    count_ = 0;
}

std::uint32_t TNameSet::HashOf(std::string_view name) {
    // The names are short: eight bytes at a time, each word mixed by one multiplication, the high
    // half folded down because the table is indexed by the low bits. A name of eight bytes or more
    // ends with its last eight, which may overlap the word before.
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    std::size_t n = name.size();
    // The length goes in first, so that short names that differ only in trailing zero bytes do not
    // start from the same value; the zero padding below would hide the difference.
    std::uint64_t h = n * kMix;
    auto mix = [&](std::uint64_t word) {
        h = (h ^ word) * kMix;
        h ^= h >> 32;
    };
    if (n >= 8) {
        std::uint64_t word;
        // With 11 bytes, the loop mixes bytes 0 to 7 and leaves n at 3; the last word then starts
        // at p + 3 - 8, which is byte 3, and covers bytes 3 to 10. With exactly eight, the loop
        // does nothing.
        for (; n > 8; p += 8, n -= 8) {
            std::memcpy(&word, p, sizeof word);
            mix(word);
        }
        std::memcpy(&word, p + n - 8, sizeof word);
        mix(word);
    } else {
        std::uint64_t word = 0;
        // Fewer than eight bytes are put together one by one, since a copy of a full word would
        // read past the end of the name.
        for (std::size_t i = 0; i < n; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        mix(word);
    }
    h ^= h >> 29;
    h *= kMix;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::string_view TNameSet::Text(const TSlot& slot) const {
    // The view points into texts_ and becomes invalid when a later Insert makes that string grow.
    return std::string_view(texts_).substr(slot.Offset, slot.Length);
}

// The size must be a power of two and larger than the number of names held, or the search for a
// free slot would not end.
void TNameSet::Rehash(std::size_t size) {
    const std::vector<TSlot> old = std::move(slots_);
    slots_.assign(size, TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Length == kFree)
            continue;
        // The slot brings its hash along, so the text is not read again. The names are known to
        // differ, which is why the first free slot will do without a comparison.
        std::size_t i = slot.Hash & mask;
        while (slots_[i].Length != kFree)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// ---- Reading the file -------------------------------------------------------------------------

TProjectImport::TProjectImport(TMConnect& connection, int majorVersion)
    : cc_(connection), major_(majorVersion) {}

TProjectImport::~TProjectImport() = default;

// FileName stays: ReadXMLProjectItems clears once more after ReadProjectFile has set it, and
// RunImport later takes the format from it. The log and the Failed and Canceled flags are not
// reset here either.
void TProjectImport::Clear() {
    for (auto* list : {&Classes, &Pictures, &Includes, &Routines, &Globals, &CSPFiles})
        list->clear();
    for (auto* list : {&ClassSelection, &PictureSelection, &IncludeSelection, &RoutineSelection,
                       &GlobalSelection, &CSPSelection})
        list->clear();
    document_.reset();
    // The root is a handle into the document and must go with it, as must the elements in
    // globalContent_.
    root_ = TXmlElement();
    contentNames_.Clear();
    globalContent_.clear();
    records_.clear();
    binary_ = false;
    ProjectName.clear();
    PrePostRoutine.clear();
}

// The extension decides, in upper or lower case; a file with another one gives false without a
// message. Exceptions of the readers do not leave this method: they are shown to the user and
// become false.
bool TProjectImport::ReadProjectFile(const std::string& fileName) {
    Clear();
    FileName = fileName;
    const std::string ext = Lower(Extension(fileName));
    try {
        if (ext == ".xml")
            return ReadXMLProjectItems(fileName);
        if (ext == ".spf") {
            ReadSPFFile(fileName);
            return true;
        }
    } catch (const std::exception& e) {
        // Takes away lists that were filled before the error, so that a broken file does not offer
        // half its contents.
        Clear();
        ShowMessage(e.what());
    }
    return false;
}

// The file is read before the Clear, so for a direct caller an unreadable file leaves the earlier
// contents in place. The parser takes over the buffer and gathers the elements found on the way in
// top.
bool TProjectImport::ReadXMLProjectItems(const std::string& fileName) {
    auto [bytes, size] = ReadWholeFile(fileName);
    Clear();
    std::string error;
    std::vector<TXmlElement> top;
    if (!XmlParseDocument(std::move(bytes), size, document_, &error, &top))
        throw ETarvelUserError(error);
    return ReadXMLProjectDocument(std::move(top));
}

// The same for text that is already in memory. FileName is not set here, although RunImport
// depends on it to choose the format.
bool TProjectImport::ReadXMLProjectText(std::string_view bytes) {
    Clear();
    std::string error;
    std::vector<TXmlElement> top;
    if (!XmlParseDocument(bytes, document_, &error, &top))
        throw ETarvelUserError(error);
    return ReadXMLProjectDocument(std::move(top));
}

// Fills the item lists from the parsed document. It lists the project's items, builds the set of
// content names, then offers the items that pass their tests. The two missing-tag cases are shown
// to the user and give false rather than an exception.
bool TProjectImport::ReadXMLProjectDocument(std::vector<TXmlElement> top) {
    // Kept as a member because the import walks the same tree again later.
    root_ = document_.document_element();
    if (!XmlIsNamed(root_, kXmlRootName)) {
        root_ = TXmlElement();
        ShowMessage(text::kPrjImportNoExportTag);
        return false;
    }
    // Elements come in document order, the root's first: when the last is not the root's, some
    // later top-level element's were gathered too, and the root's own are taken afresh.
    if (!top.empty() && top.back().parent() != root_) {
        top.clear();
        for (TXmlElement c = root_.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                top.push_back(c);
    }
    const TXmlElement project = root_.child("Project");
    if (!project) {
        ShowMessage(text::kPrjImportNoProjectTag);
        return false;
    }
    ProjectName = XmlAttribute(project, "name");

    // The items are gathered before the content keys are built: their count sizes the key table
    // and the lists, so neither grows step by step.
    enum TKind : std::uint8_t { kClass, kCsp, kGlobal, kPicture, kRoutine, kPrePost, kKinds };
    // The name points into the document's own text, which outlives this local list, so listing
    // copies no strings.
    struct TListed {
        TKind Kind;
        const char* Name;
    };
    std::vector<TListed> listed;
    std::array<std::size_t, kKinds> counts{};
    const TXmlElement items = project.child("Items");
    for (TXmlElement item = items.child("ProjectItem"); item; item = item.next_sibling("ProjectItem")) {
        // Both attributes in one look at the item's: the first of each name counts.
        const char* typeText = nullptr;
        const char* nameText = nullptr;
        for (pugi::xml_attribute a = item.first_attribute(); a && !(typeText && nameText);
             a = a.next_attribute()) {
            const std::string_view attribute = a.name();
            if (!typeText && attribute == "type")
                typeText = a.value();
            else if (!nameText && attribute == "name")
                nameText = a.value();
        }
        // The types are plain letters: a type in other characters matches none of them.
        const std::string_view type = typeText ? typeText : "";
        TKind kind;
        if (type == "CLS")
            kind = kClass;
        else if (type == "CSP")
            kind = kCsp;
        else if (type == "GLB")
            kind = kGlobal;
        else if (type == "ICO" || type == "IMG")
            kind = kPicture;
        else if (type == "MAC" || type == "HOOK")
            kind = kRoutine;
        else if (type == "PREPOST")
            kind = kPrePost;
        else
            continue;
        // An item without a name is listed under the empty name and left to the tests below. Items
        // of an unknown type have been passed over by now.
        listed.push_back({kind, nameText ? nameText : ""});
        ++counts[kind];
    }

    // One pass builds the keys of every content element, so each item's test is one lookup. The
    // keys are read in place where they are ASCII.
    contentNames_.Reserve(listed.size());
    std::string key, scratch;
    // Names of classes, pages and pictures share one set with the routine keys. Globals are only
    // put aside, because their names take more work; XmlContentElementExists resolves them if a
    // lookup needs them.
    for (const TXmlElement c : top) {
        const std::string_view tag = c.name();
        if (tag == "Class" || tag == "CSP" || tag == "Icon" || tag == "Image")
            contentNames_.Insert(XmlAnsiView(c.attribute("name").value(), scratch));
        else if (tag == "Global")
            globalContent_.push_back(c);
        else if (tag == "Routine")
            contentNames_.Insert(RoutineKey(c, key, scratch));
    }

    // These are upper bounds, as some items may still be turned down. Routines also count the
    // pre/post routine, which can end up in the same list.
    Classes.reserve(counts[kClass]);
    CSPFiles.reserve(counts[kCsp]);
    Globals.reserve(counts[kGlobal]);
    Pictures.reserve(counts[kPicture]);
    Routines.reserve(counts[kRoutine] + counts[kPrePost]);
    for (const TListed& item : listed) {
        // Tested where it lies and written once, into the list's own entry.
        const std::string_view name = XmlAnsiView(item.Name, scratch);
        // The view in name may lie in scratch, so it is copied into the new entry before the next
        // item overwrites it.
        auto offer = [&](std::vector<TImportItem>& list) { list.emplace_back().Name.assign(name); };
        switch (item.Kind) {
        case kClass:
            if (XmlContentElementExists(name))
                offer(Classes);
            break;
        case kCsp:
            if (IsCspAddress(name) && XmlContentElementExists(name))
                offer(CSPFiles);
            break;
        // A global is offered on the form of its name alone; the other kinds must also have a
        // content element in the file.
        case kGlobal:
            if (IsGlobalReference(name))
                offer(Globals);
            break;
        case kPicture:
            if (XmlContentElementExists(name))
                offer(Pictures);
            break;
        default: {
            if (!XmlContentElementExists(name))
                break;
            // The name later becomes part of a server call, so it is taken only if it is a routine
            // name. With several such items the last one counts.
            if (item.Kind == kPrePost && IsRoutineName(name))
                PrePostRoutine = name;
            // The extension, not the item type, separates routines from includes. It is compared
            // with case, and a name with another extension is offered in neither list.
            const std::string_view ext = Extension(name);
            if (ext == ".INT" || ext == ".MAC" || ext == ".BAS")
                offer(Routines);
            else if (ext == ".INC")
                offer(Includes);
            break;
        }
        }
    }
    return true;
}

// The names of the globals are added on the first lookup that misses, all at once, and the list is
// emptied so that this happens only once. A file whose lookups all succeed does not pay for it.
// Though const, the method therefore changes the set.
bool TProjectImport::XmlContentElementExists(std::string_view name) const {
    if (contentNames_.Contains(name))
        return true;
    if (globalContent_.empty())
        return false;
    for (const TXmlElement g : globalContent_)
        contentNames_.Insert(XmlGetGlobalName(g));
    globalContent_.clear();
    return contentNames_.Contains(name);
}

void TProjectImport::ReadSPFFile(const std::string& fileName) {
    QFile file(LocalPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ETarvelUserError(Format(text::kPrjImportNoFile, {fileName}));
    // Throws for a file without a record, so the call of front() at the end has a record to work
    // on.
    ReadSPFRecords(file, records_);
    binary_ = true;
    // The project record has kind 0 and appears in no list: it is not up for selection. A class
    // brings its description along in Value.
    for (const TFileItem& r : records_) {
        if (r.Kind == 4 || r.Kind == 1 || r.Kind == 2)
            Classes.push_back({r.Name, r.Value, true});
        else if (r.Kind == 3)
            Pictures.push_back({r.Name, {}, true});
    }
    ProjectName = records_.front().Name;
}

TImportPagesFilled TProjectImport::PagesFilled() const {
    TImportPagesFilled filled;
    // Starting from true keeps pages such as the welcome page and the summary in the wizard; only
    // the pages set below can drop out. A binary file holds classes and pictures, so the other
    // item pages are off for it.
    filled.fill(true);
    filled[ipClasses] = !Classes.empty();
    filled[ipPictures] = !Pictures.empty();
    filled[ipRoutines] = !binary_ && !Routines.empty();
    filled[ipIncludes] = !binary_ && !Includes.empty();
    filled[ipGlobals] = !binary_ && !Globals.empty();
    filled[ipCSP] = !binary_ && !CSPFiles.empty();
    return filled;
}

// Must run after the user's choice and before SummaryLines and Run, which read the selection lists
// and not the check marks. Each list is rebuilt, so calling it again after a change is fine.
void TProjectImport::CollectSelection() {
    auto collect = [](const std::vector<TImportItem>& items, std::vector<std::string>& selection) {
        selection.clear();
        for (const TImportItem& i : items)
            if (i.Checked)
                selection.push_back(i.Name);
    };
    collect(Classes, ClassSelection);
    collect(Pictures, PictureSelection);
    collect(Includes, IncludeSelection);
    collect(Routines, RoutineSelection);
    collect(Globals, GlobalSelection);
    collect(CSPFiles, CSPSelection);
}

std::vector<std::string> TProjectImport::SummaryLines() const {
    std::vector<std::string> lines{Format(text::kPrjImportProjectName, {ProjectName}), ""};
    // In the order of the wizard's pages. A group without names leaves out its heading as well as
    // the blank line after it.
    const std::pair<const char*, const std::vector<std::string>*> groups[] = {
        {text::kPrjImportClassesHeading, &ClassSelection},
        {text::kPrjImportIncludesHeading, &IncludeSelection},
        {text::kPrjImportRoutinesHeading, &RoutineSelection},
        {text::kPrjImportGlobalsHeading, &GlobalSelection},
        {text::kPrjImportCSPHeading, &CSPSelection},
        {text::kPrjImportImagesHeading, &PictureSelection}};
    for (const auto& [heading, names] : groups) {
        if (names->empty())
            continue;
        lines.emplace_back(heading);
        for (const std::string& n : *names)
            lines.push_back("\t" + n);
        lines.emplace_back();
    }
    return lines;
}

// ---- The log ----------------------------------------------------------------------------------

void TProjectImport::LogStatus(const std::string& text) {
    // A server answer may span several lines; the view gets them one by one. They are kept in
    // status_ too, so the log is complete without a view.
    for (const std::string& line : SplitLines(text)) {
        status_.push_back(line);
        if (view_)
            view_->AddStatusLine(line);
    }
}

// Does not return: the exception ends the import or the compilation, and Run writes the closing
// line before passing it on.
void TProjectImport::LogError(const std::string& text) {
    LogStatus(text);
    Failed = true;
    throw ETarvelUserError(text);
}

void TProjectImport::LogMessages(const TXmlLog& log) {
    for (const std::string& line : log)
        LogStatus(line);
}

// Unlike LogError this does not throw, so one bad element does not keep the following ones from
// being imported. Failed still makes the run end as failed.
void TProjectImport::ElementFailed(const char* kind, const std::string& name, const std::string& why) {
    Failed = true;
    LogStatus(Format(text::kPrjElementFailed, {kind, name, why}));
}

void TProjectImport::SetProgress(int position, int maximum) {
    position_ = position;
    maximum_ = maximum;
    if (view_)
        view_->ShowProgress(position_, maximum_);
}

void TProjectImport::Step() {
    // There are two ways of counting. The binary import knows its total beforehand and shows
    // percent: step 2 of 8 is 25 of 100. The XML import leaves stepsTotal_ at 0 and shows the
    // position against a maximum that may still grow.
    if (stepsTotal_ > 0) {
        ++position_;
        if (view_)
            view_->ShowProgress(static_cast<int>(std::lround(position_ * 100.0 / stepsTotal_)), 100);
        return;
    }
    SetProgress(position_ + 1, maximum_);
}

TXmlServer TProjectImport::Server() {
    return TXmlServer{cc_, major_};
}

// ---- The run ----------------------------------------------------------------------------------

void TProjectImport::Run(bool compile, const std::string& compileFlags) {
    // The exception is held back so that the closing log line is written first, then thrown again
    // for the caller.
    std::exception_ptr error;
    try {
        RunImport();
        // Elements that failed without an exception do not stop the compilation; a cancelled
        // import does.
        if (compile && !Canceled)
            CompileImported(compileFlags);
    } catch (...) {
        Failed = true;
        error = std::current_exception();
    }
    // A failure outranks a cancellation, so a run that was both is reported as failed.
    LogStatus(Canceled && !Failed ? text::kPrjImportCanceled
              : Failed            ? text::kPrjImportFailed
                                  : text::kPrjImportSucceeded);
    if (error)
        std::rethrow_exception(error);
}

void TProjectImport::RunImport() {
    const std::string ext = Lower(Extension(FileName));
    if (ext == ".xml")
        ImportXML();
    else if (ext == ".spf")
        ImportSPF();
}

// The routine runs on the server only if the user left it selected among the routines; being named
// in the file is not enough.
bool TProjectImport::PrePostChosen() const {
    return !PrePostRoutine.empty() && IsNameSelected(RoutineSelection, PrePostRoutine);
}

void TProjectImport::ImportPrePostRoutine() {
    const std::string wanted = Lower(PrePostRoutine);
    for (TXmlElement c = root_.child("Routine"); c; c = c.next_sibling("Routine")) {
        if (Lower(RoutineKey(c)) != wanted)
            continue;
        // The messages are dropped because a selected routine comes round again in
        // ImportContentElement, which logs them. A failure is reported in both places.
        TXmlLog dropped;
        std::string why;
        if (!XmlImportRoutine(Server(), c, &dropped, &why))
            ElementFailed("Routine", PrePostRoutine, why);
        return;
    }
}

void TProjectImport::RunPrePostImport(bool post) {
    // The name becomes code: only a routine name goes into the call.
    if (!IsRoutineName(PrePostRoutine)) {
        LogStatus(Format(text::kPrjBadPrePostName, {PrePostRoutine}));
        return;
    }
    // For a routine "Setup.MAC" the call before the import becomes $$PreImport^Setup with the
    // project name as its argument.
    const std::string expression = Format(post ? kPostImportCall : kPreImportCall,
                                          {RemoveExtension(PrePostRoutine), ServerValueLiteral(ProjectName)});
    LogStatus(post ? text::kPrjRunningPostImport : text::kPrjRunningPreImport);
    // An error in the routine is logged and goes no further: it neither sets Failed nor stops the
    // import. The command is logged before it runs, so the log shows what was tried.
    try {
        LogStatus(kWriteCommand + expression);
        LogStatus(cc_.GetValue(expression));
    } catch (const std::exception& e) {
        LogStatus(text::kPrjCommandFailed + std::string(e.what()));
    }
}

// ---- XML import -------------------------------------------------------------------------------

void TProjectImport::ImportXML() {
    if (!root_)
        return;
    // Decided once and used again at the end, so the calls before and after the import go
    // together.
    const bool prePost = PrePostChosen();
    if (prePost) {
        LogStatus(text::kPrjImportingPrePost);
        // The order matters: the routine has to be on the server and compiled before its PreImport
        // entry can be called.
        ImportPrePostRoutine();
        LogStatus(text::kPrjCompilingPrePost);
        TCacheRoutine::Compile(cc_, PrePostRoutine, major_);
        // The user is asked only if the routine is not compiled afterwards. A no cancels before
        // the project or its contents are written, and Run then skips the compilation.
        if (!TCacheRoutine::IsCompiled(cc_, PrePostRoutine) &&
            !AskYesNo(Format(text::kPrjPrePostNotCompiled, {PrePostRoutine}))) {
            Canceled = true;
            return;
        }
        LogStatus(text::kPrjProcessPrePost);
        RunPrePostImport(false);
    }

    TTarvelProject project(ProjectName, TProjectStorageMode::Global);
    project.SetConnection(&cc_);
    project.SetServerVersion(major_);
    // Declared after the project, so it is destroyed first and the pointer is cleared while the
    // project still exists.
    const TCurrentProject current(currentProject_, project);
    // Zero makes Step count against the maximum set on the next line instead of in percent.
    stepsTotal_ = 0;
    SetProgress(0, CountImportElements(root_));
    LogStatus(text::kPrjImportingContents);

    // Replaced by the name in the Project element when the loop meets it, and used for the call
    // after the import.
    std::string postName = ProjectName;
    // The first of two passes: it builds the project and its pictures, so that the content
    // elements of the second find the project filled.
    for (TXmlElement c = root_.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (XmlIsNamed(c, "Project")) {
            postName = XmlAttribute(c, "name");
            // The parts of the Project element are steps of their own, so the maximum grows by
            // their number before they are read.
            SetProgress(position_, maximum_ + CountImportElements(c));
            ReadProjectElement(c, project);
            Step();
        } else if (XmlIsNamed(c, "Icon") || XmlIsNamed(c, "Image")) {
            std::string name = XmlAttribute(c, "name");
            if (IsNameSelected(PictureSelection, name)) {
                const bool icon = XmlIsNamed(c, "Icon");
                // The picture goes into an item the project already has, so its Project element
                // must have been read before. Icons and images are looked up separately, even
                // under the same name.
                if (TImageItem* item = icon ? project.FindIconItem(name) : project.FindImageItem(name)) {
                    std::string bytes;
                    if (XmlImportImage(c, name, &bytes))
                        item->Stream = std::move(bytes);
                }
            }
            // Counted for pictures that were not selected as well, because the maximum includes
            // them.
            Step();
        }
    }
    for (TXmlElement c = root_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            ImportContentElement(c);

    project.Modified = true;
    project.Save(false);
    // Comes last, when the contents and the project have been saved, so the routine can work with
    // both.
    if (prePost) {
        ProjectName = postName;
        RunPrePostImport(true);
    }
}

// Takes over every item with a valid name, selected or not: the selection decides which contents
// are imported, not what the project lists.
void TProjectImport::ReadProjectElement(TXmlElement element, TTarvelProject& project) {
    for (TXmlElement part = element.first_child(); part; part = part.next_sibling()) {
        if (part.type() != pugi::node_element)
            continue;
        if (XmlIsNamed(part, "Items")) {
            for (TXmlElement item = part.child("ProjectItem"); item;
                 item = item.next_sibling("ProjectItem")) {
                const std::string type = XmlAttribute(item, "type");
                const std::string name = XmlAttribute(item, "name");
                // Names that become code later are checked here: a bad one never enters the project.
                const bool bad = (type == "GLB" && !IsGlobalReference(name)) ||
                                 (type == "CSP" && !IsCspAddress(name)) ||
                                 (type == "PREPOST" && !IsRoutineName(name));
                if (bad) {
                    LogStatus(Format(text::kPrjBadItemSkipped, {name, type}));
                    continue;
                }
                if (type == "CLS")
                    project.FindOrAddClassItem(name).Folder = XmlAttribute(item, "folder");
                else if (type == "CSP")
                    project.FindOrAddCSPPageItem(name);
                else if (type == "GLB")
                    project.FindOrAddGlobalItem(name);
                else if (type == "ICO")
                    project.FindOrAddIconItem(name);
                else if (type == "IMG")
                    project.FindOrAddImageItem(name);
                // The extension chooses between the routine and the include list, then the type
                // gives the routine its role. PREPOST and HOOK therefore add an ordinary item as
                // well as setting the project's field.
                if (type == "MAC" || type == "PREPOST" || type == "HOOK") {
                    const std::string_view ext = Extension(name);
                    if (ext == ".INT" || ext == ".MAC" || ext == ".BAS")
                        project.FindOrAddRoutineItem(name);
                    else if (ext == ".INC")
                        project.FindOrAddIncludeItem(name);
                    if (type == "PREPOST")
                        project.PrePostRoutine = name;
                    else if (type == "HOOK")
                        project.HookRoutine = name;
                }
            }
            Step();
        } else if (XmlIsNamed(part, "ApplicationSetting")) {
            for (TXmlElement s = part.first_child(); s; s = s.next_sibling()) {
                if (s.type() != pugi::node_element)
                    continue;
                // Read once for whichever setting follows. A LogoTime that is not a number becomes
                // 0, and SingleInstance is on only for the text "1".
                const std::string value = XmlElementText(s);
                if (XmlIsNamed(s, "AppTitle"))
                    project.Title = value;
                else if (XmlIsNamed(s, "HelpFile"))
                    project.HelpFile = value;
                else if (XmlIsNamed(s, "LogoImage"))
                    project.LogoImage = value;
                else if (XmlIsNamed(s, "LogoTime"))
                    project.LogoTime = ServerTextToIntDef(value, 0);
                else if (XmlIsNamed(s, "AppIcon"))
                    project.Icon = value;
                else if (XmlIsNamed(s, "DefaultLocale"))
                    project.Locale = value;
                else if (XmlIsNamed(s, "SingleInstance"))
                    project.RunSingleCopy = value == "1";
            }
            Step();
        } else if (XmlIsNamed(part, "ApplicationForms")) {
            project.MainForm = XmlAttribute(part, "MainForm");
            for (TXmlElement a = part.child("AUTO"); a; a = a.next_sibling("AUTO"))
                project.AutoCreate.Add(
                    Format("%s=%s", {XmlAttribute(a, "classname"), XmlAttribute(a, "oref")}));
            Step();
        } else if (XmlIsNamed(part, "StringTable")) {
            // A reference to the entry just added, so the locale and the strings go straight into
            // the project's table.
            TStringTableItem& table = project.StringTables.Add();
            table.Locale = XmlAttribute(part, "Locale");
            for (TXmlElement i = part.child("ITEM"); i; i = i.next_sibling("ITEM"))
                table.Strings.Add(XmlAttribute(i, "id") + "=" + XmlAttribute(i, "string"));
            Step();
        }
    }
}

// Imports one top-level element if it was selected. The name is tested before the costly work, and
// a handler is told only about an element that was imported without an error.
void TProjectImport::ImportContentElement(TXmlElement c) {
    std::string why;
    TXmlLog log;
    if (XmlIsNamed(c, "Class")) {
        const std::string name = XmlAttribute(c, "name");
        if (ContainsNoCase(ClassSelection, name)) {
            auto cls = std::make_unique<TCacheClass>();
            cls->FullyLoaded = false;
            LogStatus(Format(text::kPrjImportingClass, {name}));
            const bool ok = XmlImportClass(c, *cls, &log, &why);
            // Logged before the result is looked at, so the messages that explain a failure stand
            // above it.
            LogMessages(log);
            if (!ok)
                ElementFailed("Class", name, why);
            else if (OnImportClass && !OnImportClass(*this, *currentProject_, 5, std::move(cls)))
                ElementFailed("Class", name, text::kPrjClassLockRefused);
        }
    } else if (XmlIsNamed(c, "Routine")) {
        const std::string name = RoutineKey(c);
        // Includes and routines are separate selections, told apart by the same extension test
        // that filled the lists.
        if (IsNameSelected(Extension(name) == ".INC" ? IncludeSelection : RoutineSelection, name)) {
            LogStatus(Format(text::kPrjImportingRoutine, {name}));
            const bool ok = XmlImportRoutine(Server(), c, &log, &why);
            LogMessages(log);
            if (!ok)
                ElementFailed("Routine", name, why);
            else if (OnRoutinesImported)
                OnRoutinesImported(*this);
        }
    } else if (XmlIsNamed(c, "CSP")) {
        const std::string name = XmlAttribute(c, "name");
        if (IsNameSelected(CSPSelection, name)) {
            LogStatus(Format(text::kPrjImportingCSP, {name}));
            if (!XmlImportCSP(Server(), c, &why))
                ElementFailed("CSP", name, why);
            else if (OnCSPImported)
                OnCSPImported(*this);
        }
    } else if (XmlIsNamed(c, "Global")) {
        const std::string name = XmlGetGlobalName(c);
        if (IsNameSelected(GlobalSelection, name)) {
            LogStatus(Format(text::kPrjImportingGlobal, {name}));
            if (!XmlImportGlobal(Server(), c, &why))
                ElementFailed("Global", name, why);
            else if (OnGlobalsImported)
                OnGlobalsImported(*this);
        }
    } else {
        // Project and picture elements were counted in the first pass of ImportXML; a step here
        // would count them twice.
        return;
    }
    Step();
}

// ---- Binary import ----------------------------------------------------------------------------

void TProjectImport::ImportSPF() {
    if (records_.empty())
        return;
    // Has no name yet: the name comes from the file, and the content is loaded only after the
    // server has restored it.
    TTarvelProject project("", TProjectStorageMode::Global);
    project.SetConnection(&cc_);
    project.SetServerVersion(major_);
    const TCurrentProject current(currentProject_, project);
    LogStatus(text::kPrjImportingContents);
    // One step for the restored project and one for each selected item. With three classes and one
    // picture the total is 5, and the restore brings the display to 20 percent.
    stepsTotal_ = static_cast<int>(ClassSelection.size() + PictureSelection.size()) + 1;
    position_ = 0;
    if (view_)
        view_->ShowProgress(0, 100);

    const TFileItem& head = records_.front();
    ProjectName = head.Name;
    // The name goes into a global reference and into the BLOB names of the pictures, so a bad one
    // is refused before the server is asked to write.
    if (!IsProjectName(ProjectName))
        throw ETarvelUserError(text::kPrjRestoreFailed);
    // A picture stored under a name another document claims is refused before anything is written.
    for (std::size_t i = 1; i < records_.size(); ++i) {
        const TFileItem& r = records_[i];
        if (r.Kind != 3 || !ContainsNoCase(PictureSelection, r.Name))
            continue;
        const std::string name = PictureBlobName(ProjectName, r.Name);
        // The picture's own registration is passed along, so that importing the same project again
        // does not count as a clash with itself.
        const auto others =
            OtherBlobNameOwners(cc_, name, {TBlobNameOwner::TKind::ProjectPicture, ProjectName, r.Name});
        if (!others.empty())
            throw ETarvelUserError(Format(
                text::kPictureNameTaken, {r.Name, ProjectName, name, DescribeBlobNameOwner(others.front())}));
    }
    TBlobTransfer blobs(cc_);
    const int blob = blobs.CreateBlob(kCarrierBlobKind);
    if (blob <= 0)
        throw ETarvelUserError(text::kPrjRestoreFailed);
    // The restore replaces the project node in one step after reading the BLOB whole, so a
    // failure leaves the older project; the carrier goes in every case.
    try {
        QBuffer data;
        data.setData(head.Data.data(), static_cast<qsizetype>(head.Data.size()));
        data.open(QIODevice::ReadOnly);
        if (blobs.WriteBlobData(blob, data) < 0)
            throw ETarvelUserError(text::kPrjRestoreFailed);
        const std::string answer = cc_.GetValue(Format(
            kImportFromBlob, {std::int64_t{blob}, ReferenceLiteral(text::kProjectGlobal, ProjectName)}));
        const std::optional<std::int64_t> n = ServerTextToInteger(answer);
        // An answer that is no number and a number below 1 both mean that nothing usable was
        // restored.
        if (!n || *n < 1)
            throw ETarvelUserError(text::kPrjRestoreFailed);
    } catch (...) {
        // An error while deleting is swallowed here, so that it does not take the place of the one
        // that caused the failure.
        try {
            blobs.DeleteBlob(blob);
        } catch (...) {
        }
        throw;
    }
    blobs.DeleteBlob(blob);
    Step();

    for (std::size_t i = 1; i < records_.size(); ++i) {
        const TFileItem& r = records_[i];
        if (r.Kind != 3)
            continue;
        if (ContainsNoCase(PictureSelection, r.Name)) {
            QBuffer data;
            data.setData(r.Data.data(), static_cast<qsizetype>(r.Data.size()));
            data.open(QIODevice::ReadOnly);
            // Stored under the same name that was checked for other owners above.
            WriteNamedBlob(blobs, PictureBlobName(ProjectName, r.Name), data);
        }
        Step();
    }

    project.Name = ProjectName;
    project.OldName = ProjectName;
    // Reads the node that the server has just restored, so it can run only after the restore and
    // once the name is set.
    project.Load();

    for (std::size_t i = 1; i < records_.size(); ++i) {
        const TFileItem& r = records_[i];
        if (r.Kind != 4 || !ContainsNoCase(ClassSelection, r.Name))
            continue;
        LogStatus(Format(text::kPrjImportingClass, {r.Name}));
        classmodel::TCDLParser parser(r.Data, cc_.GetServerVersion());
        parser.Parse();
        if (parser.Classes.size() == 1) {
            // The class moves out of the parser and on to the handler, which owns it from then on.
            std::unique_ptr<TCacheClass> cls = std::move(parser.Classes.front());
            if (OnImportClass && !OnImportClass(*this, project, 4, std::move(cls)))
                ElementFailed("Class", r.Name, text::kPrjClassLockRefused);
        }
        Step();
    }
    project.Save(true);
}

// ---- Compiling --------------------------------------------------------------------------------

void TProjectImport::CompileImported(const std::string& compileFlags) {
    // The selected routines are compiled one by one, the classes together in a single request.
    LogStatus(text::kPrjCompilingProject);
    for (const std::string& routine : RoutineSelection)
        TCacheRoutine::Compile(cc_, routine, major_);
    if (ClassSelection.empty())
        return;
    std::string list;
    // Builds the comma-separated list for that request: the classes A and B give "A,B".
    for (const std::string& c : ClassSelection)
        list += (list.empty() ? "" : ",") + c;
    // The error is thrown by LogError, so Run reports the whole import as failed even though its
    // contents are already stored.
    if (!CompileClasses(cc_, list, compileFlags))
        LogError(text::kPrjCompilerErrors);
}

} // namespace fenrik
