// The server's system routines and classes the program relies on: the compiler entry points of
// %apiOBJ, status decomposition, lock removal, document time stamps, the CSP application, the
// project class's form test and %File confined to one root folder.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "emulator/Dictionary.h"
#include "emulator/ListCodec.h"
#include "emulator/Parser.h"
#include "emulator/ServerParts.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

namespace fs = std::filesystem;

const char kVersionText[] = "Cache Objects Version 5.0.21.6408 Emulated";
// Both the default and the upper limit of one Read. ReadLine has the same limit, so a longer line
// comes back in pieces of at most 16000 bytes.
constexpr std::size_t kFileReadMax = 16000;

// Keeps empty pieces: n delimiters give n + 1 pieces, so "a,,b" gives "a", "" and "b". Empty text
// gives one empty piece, not none, so callers have to skip empty pieces or test for that case
// themselves.
std::vector<std::string> Split(const std::string& s, char d) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(d, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// Strips spaces and tabs only; carriage returns and line feeds stay. Text made of blanks alone
// gives an empty string.
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The part before the last dot: "A.B.C" gives "A.B". A name without a dot counts as being in
// package "User".
std::string Package(const std::string& cls) {
    std::size_t dot = cls.rfind('.');
    return dot == std::string::npos ? std::string("User") : cls.substr(0, dot);
}

// ---- the compiler ----

// A light check of method code: quotes balanced on every line and braces balanced over the
// method, outside strings and comments. It catches what a generator that writes broken code does.
std::string CheckCode(const std::vector<std::string>& lines, int& badLine) {
    // The brace count runs on from line to line, since a block may span many lines, while the
    // string state below starts afresh on each line because a literal must close where it opened.
    int braces = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        bool inString = false;
        for (std::size_t j = 0; j < l.size(); ++j) {
            char c = l[j];
            if (c == '"') {
                // A doubled quote inside a literal flips the state twice and leaves it as it was,
                // so "a""b" needs no case of its own.
                inString = !inString;
                continue;
            }
            if (inString)
                continue;
            if (c == ';' || (c == '/' && j + 1 < l.size() && l[j + 1] == '/'))
                break;
            // The count may not dip below zero even for a moment: "} {" sums to zero but fails at
            // its first brace.
            if (c == '{')
                ++braces;
            else if (c == '}' && --braces < 0) {
                badLine = static_cast<int>(i + 1);
                return "unmatched '}'";
            }
        }
        if (inString) {
            badLine = static_cast<int>(i + 1);
            return "string literal not closed";
        }
    }
    if (braces != 0) {
        // Which opening brace lacks its partner is not known, so the last line is reported.
        // badLine is 1-based and is written only when a problem is returned.
        badLine = static_cast<int>(lines.size());
        return "'{' not closed";
    }
    return {};
}

// The current local time in month/day/year order, for the banner of a compile.
std::string NowUs() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[64];
    std::strftime(b, sizeof b, "%m/%d/%Y %H:%M:%S", &tm);
    return b;
}

// Compiles the classes, writing the compiler's messages as terminal output; the error count.
int CompileClasses(Interp& in, const std::vector<std::string>& classes, const std::string& flags) {
    GlobalStore& store = in.Rt().store;
    auto start = std::chrono::steady_clock::now();
    int errors = 0;
    in.Write("\r\nCompilation started on " + NowUs() + " with qualifiers '" + flags + "'\r\n");
    // Entries are cleaned before use: the list "A.B.cls, ,C" compiles A.B and C, and the blank
    // entry is passed over without an error.
    for (const std::string& raw : classes) {
        std::string cls = Trim(raw);
        // Only the all-lower and all-upper spellings of the extension are cut off. The length test
        // keeps a bare ".cls" from turning into an empty name that would be skipped silently.
        if (cls.size() > 4 && (cls.ends_with(".cls") || cls.ends_with(".CLS")))
            cls.resize(cls.size() - 4);
        if (cls.empty())
            continue;
        std::string ns = ClassNamespace(cls, in.Namespace());
        // A missing class counts as one error and the rest of the list is still compiled.
        if (!ClassDefined(store, ns, cls)) {
            in.Write("ERROR #5351: Class '" + cls + "' does not exist\r\n");
            ++errors;
            continue;
        }
        in.Write("Compiling class " + cls + "\r\n");
        // Counted apart from the total, so an error in one class does not keep a later, correct
        // class from being marked as compiled.
        int classErrors = 0;
        // Each superclass is resolved from the namespace the class itself lives in, which for a
        // mapped class can differ from the session's.
        for (const std::string& super : SuperClasses(store, ns, cls)) {
            if (!ClassDefined(store, ClassNamespace(super, ns), super)) {
                in.Write("ERROR #5373: Class '" + super + "', used by '" + cls +
                         ":super', does not exist\r\n");
                ++classErrors;
            }
        }
        // CheckCode stops at its first problem, so one method adds at most one error however many
        // faults it has.
        for (const std::string& m : MemberNames(store, ns, cls, "Methods")) {
            int line = 0;
            std::string problem = CheckCode(MethodCode(store, ns, cls, m), line);
            if (!problem.empty()) {
                in.Write("ERROR: " + cls + ".cls(" + m + ") line " + std::to_string(line) + " : " + problem +
                         "\r\n");
                ++classErrors;
            }
        }
        // The compiled mark is a single node under the class name. Success writes a new stamp and
        // failure removes the mark, so a class that compiled earlier and is now broken does not
        // keep looking compiled.
        Path mark{SubKey::From(Value(cls))};
        if (classErrors == 0) {
            store.Set(ns, kCompiledGlobal, mark, Value(DictionaryStamp()));
            in.Write("Compiling routine " + cls + ".1\r\n");
        } else {
            store.Kill(ns, kCompiledGlobal, mark);
            in.Write("ERROR #5030: An error occurred while compiling class " + cls + "\r\n");
        }
        errors += classErrors;
    }
    // The steady clock is used because the duration must not jump when the system time is changed
    // during a compile.
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.3fs", secs);
    if (errors == 0)
        in.Write("Compilation finished successfully in " + std::string(took) + ".\r\n");
    else
        in.Write("Detected " + std::to_string(errors) + " errors during compilation in " + took + ".\r\n");
    return errors;
}

// ---- %File ----

// A file under the root folder; every path outside it is refused.
class FileObject : public Object {
public:
    // The name is stored unchecked. Size, Exists and Open each pass it through Confine when they
    // run, so an object for a path outside the root can be made but its Open answers 0.
    FileObject(std::string root, std::string name) : root_(std::move(root)), name_(std::move(name)) {}
    std::string ClassName() const override { return "%Library.File"; }

    // The path of a name when it lies under the root; empty otherwise.
    static std::string Confine(const std::string& root, const std::string& name) {
        // With no root configured every name is refused. A zero byte is refused because the
        // system's path calls end at it, so the path opened would be shorter than the one checked.
        if (root.empty() || name.empty() || name.find('\0') != std::string::npos)
            return {};
        std::error_code ec;
        // weakly_canonical resolves links and ".." in the part that exists and accepts a missing
        // tail, so files still to be created can be checked too. Root and name must both be
        // resolved, or a link in the root's own path would make the comparison fail.
        fs::path base = fs::weakly_canonical(fs::path(root), ec);
        if (ec)
            return {};
        // An absolute name is taken as it stands and must still pass the test below. With root
        // /srv/files, the name "a/../../x" resolves to /srv/x, whose relative path is "../x", and
        // is refused.
        fs::path p = fs::path(name).is_absolute() ? fs::path(name) : base / name;
        fs::path full = fs::weakly_canonical(p, ec);
        if (ec)
            return {};
        // The comparison goes by path components, not characters: /srv/files2 relative to
        // /srv/files is "../files2", so a sibling folder with the same beginning is not taken as
        // inside. The root itself gives "." and is accepted, which is why RemoveDirectory tests
        // for it separately.
        auto rel = full.lexically_relative(base);
        if (rel.empty() || *rel.begin() == "..")
            return full == base ? full.string() : std::string{};
        return full.string();
    }

    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        if (prop == "Name")
            return Value(name_);
        // A file that is not open for reading counts as being at its end, so a loop that reads
        // until AtEnd stops at once after a failed first Open.
        if (prop == "AtEnd")
            return Value::Int(!reading_ || pos_ >= data_.size() ? 1 : 0);
        if (prop == "Size") {
            std::error_code ec;
            std::string p = Confine(root_, name_);
            // Size asks the disk at the moment of the call and not the text loaded by Open. A
            // refused name or a failed query gives 0.
            auto n = p.empty() ? 0 : fs::file_size(p, ec);
            return Value::Int(ec ? 0 : static_cast<long long>(n));
        }
        return Object::Get(in, host, prop);
    }

    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override {
        if (method == "Exists") {
            // With an argument the question is about that name; without one it is about the
            // object's own file.
            std::string p = Confine(root_, args.empty() ? name_ : Arg(args, 0).s);
            std::error_code ec;
            return Value::Int(!p.empty() && fs::exists(p, ec) ? 1 : 0);
        }
        if (method == "Open") {
            std::string mode = Arg(args, 0, Value("R")).s;
            std::string p = Confine(root_, name_);
            if (p.empty())
                return Value::Int(0);
            // The letters may stand anywhere in the mode and in either case. "W" selects writing
            // and "A" matters only beside it, so "WA" appends, "W" empties the file and "A" alone
            // opens for reading.
            if (mode.find('W') != std::string::npos || mode.find('w') != std::string::npos) {
                bool append = mode.find('A') != std::string::npos || mode.find('a') != std::string::npos;
                // This stream only creates or truncates the file and is closed when the block
                // ends. Write opens the stored path again for each call.
                std::ofstream out(p, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
                if (!out)
                    return Value::Int(0);
                writing_ = true;
                reading_ = false;
                path_ = p;
                return Value::Int(1);
            }
            std::ifstream f(p, std::ios::binary);
            if (!f)
                return Value::Int(0);
            // The whole file is loaded here, so later reads show it as it was at Open even if it
            // changes on disk meanwhile.
            data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
            pos_ = 0;
            reading_ = true;
            writing_ = false;
            return Value::Int(1);
        }
        if (method == "Read" || method == "ReadLine") {
            if (!reading_)
                return Value{};
            long long want = method == "Read" ? ToInt(Arg(args, 0, Value::Int(kFileReadMax)))
                                              : static_cast<long long>(kFileReadMax);
            // A negative length becomes 0 and takes no characters; a length above the limit is cut
            // to it.
            std::size_t n = static_cast<std::size_t>(std::clamp<long long>(want, 0, kFileReadMax));
            // A read stops at a line end and takes it; the line end is not returned.
            std::size_t nl = data_.find('\n', pos_);
            std::size_t lineEnd = nl == std::string::npos ? data_.size() : nl;
            // pos_ never passes the end of data_, and the search for a line end starts at pos_, so
            // this subtraction cannot go below zero.
            std::size_t take = std::min(n, lineEnd - pos_);
            std::string piece = data_.substr(pos_, take);
            pos_ += take;
            // The line end is skipped only once the whole line has been taken. For "abcdef\n",
            // Read(4) gives "abcd" and the next read gives "ef" and moves past the line end;
            // Read(6) takes the text and the line end together.
            if (pos_ == lineEnd && nl != std::string::npos)
                pos_ = nl + 1;
            // A carriage return is dropped only when the line feed right after it was passed in
            // this same read, so one in the middle of a line is kept as data.
            if (!piece.empty() && piece.back() == '\r' && pos_ > lineEnd)
                piece.pop_back();
            return Value(piece);
        }
        if (method == "Write" || method == "WriteLine") {
            if (!writing_)
                return StatusError(5005, "Cannot open file '" + name_ + "'");
            // Append mode is right even after an Open that truncates: the truncation has already
            // happened, and opening with it again here would lose the earlier writes.
            std::ofstream out(path_, std::ios::binary | std::ios::app);
            out << Arg(args, 0).s;
            // WriteLine ends a line with CR LF, the pair that Read and ReadLine take off again.
            if (method == "WriteLine")
                out << "\r\n";
            if (!out)
                return StatusError(5005, "Cannot write file '" + name_ + "'");
            return StatusOk();
        }
        if (method == "Close") {
            // After this AtEnd is 1, reads give an empty value and writes give an error status
            // until the next Open.
            reading_ = writing_ = false;
            data_.clear();
            return StatusOk();
        }
        return Object::Call(in, host, method, args);
    }

private:
    // path_ is the confined path that Open settled on for writing; Write uses it and not name_.
    std::string root_, name_, path_;
    std::string data_;
    std::size_t pos_ = 0;
    // At most one of these is true. A successful Open sets one and clears the other, and a failed
    // Open leaves both as they were.
    bool reading_ = false, writing_ = false;
};

// ---- time stamps of documents ----

std::string DocumentStamp(Interp& in, const std::string& doc, const std::string& root) {
    GlobalStore& store = in.Rt().store;
    // The last dot separates the extension, so "A.B.cls" is class "A.B". A name without a dot has
    // no kind and therefore no stamp.
    std::size_t dot = doc.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string name = doc.substr(0, dot);
    std::string ext = Lower(doc.substr(dot + 1));
    if (ext == "cls") {
        std::string ns = ClassNamespace(name, in.Namespace());
        if (!ClassDefined(store, ns, name))
            return {};
        std::string t = ClassField(store, ns, name, "TimeChanged");
        // A class without a change time falls back on its creation time. When both are empty,
        // HorologToOdbc turns that into an empty stamp.
        if (t.empty())
            t = ClassField(store, ns, name, "TimeCreated");
        return HorologToOdbc(t);
    }
    // A CSP address: the time its file was last written.
    if (!doc.empty() && doc[0] == '/') {
        // The leading slash is removed because Confine would take the address as an absolute path
        // of the host and refuse it.
        std::string p = root.empty() ? std::string() : FileObject::Confine(root, doc.substr(1));
        std::error_code ec;
        if (p.empty() || !fs::is_regular_file(p, ec))
            return {};
        const auto written = fs::last_write_time(p, ec);
        if (ec)
            return {};
        // The file clock may count from another epoch than the system clock, so the time is
        // converted first and then cast to the precision to_time_t accepts. It is shown as local
        // time, as $HOROLOG values are, so stamps of files and routines can be compared.
        const std::time_t t = std::chrono::system_clock::to_time_t(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written)));
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        return text;
    }
    // Each kind's stamp is the (N,0) node of its own routine global.
    const std::string global = ext == "mac" ? "rMAC" : ext == "inc" ? "rINC" : "ROUTINE";
    // Routines whose names begin with "%" live in "%SYS", as such classes do.
    std::string ns = ClassNamespace(name, in.Namespace());
    // An absent node gives an empty stamp, so callers can tell a missing document from a dated
    // one.
    Path p{SubKey::From(Value(name)), SubKey::From(Value::Int(0))};
    std::optional<Value> v = store.Get(ns, global, p);
    return v ? HorologToOdbc(v->s) : std::string{};
}

// ---- routines ----

// %Routine as the program compiles with it: the source in ^rMAC (".MAC"), ^ROUTINE (".INT") or
// ^rINC (".INC"); a compile checks every line, copies a macro routine to its ^ROUTINE form and
// marks the object code in ^rOBJ(name), whose $D is then exactly 1.
class RoutineObject : public Object {
public:
    // The name keeps its extension, which decides in Compile which global holds the source.
    explicit RoutineObject(std::string name) : name_(std::move(name)) {}
    std::string ClassName() const override { return "%Library.Routine"; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        if (prop == "Name")
            return Value(name_);
        return Object::Get(in, host, prop);
    }
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override {
        if (method != "Compile")
            return Object::Call(in, host, method, args);
        GlobalStore& store = in.Rt().store;
        std::size_t dot = name_.rfind('.');
        std::string base = dot == std::string::npos ? name_ : name_.substr(0, dot);
        // A name without an extension is treated as INT. For "a.mac" the base is "a" and the
        // extension "MAC"; extensions other than MAC and INC read from ^ROUTINE.
        std::string ext = dot == std::string::npos ? "INT" : Upper(name_.substr(dot + 1));
        std::string global = ext == "MAC" ? "rMAC" : ext == "INC" ? "rINC" : "ROUTINE";
        std::string ns = ClassNamespace(base, in.Namespace());
        in.Write("\r\nCompiling routine : " + name_ + "\r\n");
        // Node (name,0,0) holds the number of lines, and its presence is what makes a routine
        // exist. A name such as ".MAC" has an empty base and is refused below.
        Path p{SubKey::From(Value(base)), SubKey::From(Value::Int(0)), SubKey::From(Value::Int(0))};
        std::optional<Value> count = store.Get(ns, global, p);
        if (!count || base.empty()) {
            in.Write("ERROR #6301: Routine '" + name_ + "' does not exist\r\n");
            return StatusError(6301, "Routine '" + name_ + "' does not exist");
        }
        if (ext == "INC")
            return StatusOk(); // include files are not compiled
        // A Basic routine is not ObjectScript: it compiles without the ObjectScript check.
        const bool basic = ext == "BAS";
        long long last = 0;
        // Dropping the last subscript leaves (name,0), the parent of the numbered line nodes that
        // Lines reads.
        p.pop_back();
        const std::string text = store.Lines(ns, global, p, ToInt(*count), "\n", kMaxStoredText, &last);
        // Splitting empty text would give one empty line. last tells the cases apart: it is 0 when
        // no line node was found and 1 for a routine whose single line is empty.
        const std::vector<std::string> lines = last ? Split(text, '\n') : std::vector<std::string>{};
        auto parsed = ParseRoutineText(base, text);
        int errors = 0;
        // All bad lines are reported, not just the first, and each counts as an error. For a Basic
        // routine the loop ends before its first step.
        for (std::size_t i = 0; !basic && i < parsed->lines.size(); ++i)
            if (parsed->lines[i].bad) {
                in.Write(name_ + "(" + std::to_string(i + 1) + ") : <SYNTAX>\r\n");
                ++errors;
            }
        Path obj{SubKey::From(Value(base))};
        if (errors) {
            // The object code of an earlier compile is removed, so a routine that no longer
            // compiles does not look as if it had.
            store.Kill(ns, "rOBJ", obj);
            return StatusError(5001, std::to_string(errors) + " errors compiling " + name_);
        }
        if (global != "ROUTINE") {
            Path r{SubKey::From(Value(base))};
            store.Kill(ns, "ROUTINE", r);
            // r is one path reused for all the nodes: (name,0) takes the stamp, (name,0,0) the
            // line count, and then its last subscript is replaced by 1, 2 and so on. The count is
            // that of the lines copied, not the one stored with the source.
            r.push_back(SubKey::From(Value::Int(0)));
            store.Set(ns, "ROUTINE", r, Value(DictionaryStamp()));
            r.push_back(SubKey::From(Value::Int(0)));
            store.Set(ns, "ROUTINE", r, Value::Int(static_cast<long long>(lines.size())));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                r.back() = SubKey::From(Value::Int(static_cast<long long>(i + 1)));
                store.Set(ns, "ROUTINE", r, Value(lines[i]));
            }
        }
        // Set alone would keep any nodes below the mark and $D would be 11. Killing first leaves a
        // value without descendants.
        store.Kill(ns, "rOBJ", obj);
        store.Set(ns, "rOBJ", obj, Value(DictionaryStamp()));
        in.Write("Compilation finished successfully.\r\n");
        return StatusOk();
    }

private:
    std::string name_;
};

// ---- global directory ----

// A mask of the global directory: "*" any run, "?" one character. Greedy, going back only to the
// last "*" (what an earlier star might take instead, the last one can take as well), so no mask
// costs more than name length times mask length.
bool GlobMatches(std::string_view name, std::string_view mask) {
    std::size_t n = 0, m = 0;
    // star is the mask position just after the last star and resume the name position where that
    // star's run ends. For "ABCD" against "A*D" the run grows over "B" and "C" until "D" matches.
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so a star in the mask is a wildcard
        // even when the name has the same character there.
        if (m < mask.size() && mask[m] == '*') {
            while (m < mask.size() && mask[m] == '*') // a run of stars is one star
                ++m;
            star = m;
            resume = n;
        } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and the rest of the mask is
            // tried again from there.
            m = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "A*" accepts "A". An empty mask accepts only an empty
    // name.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace

// The application of the given namespace comes first and is listed even without a folder, with an
// empty folder text; the others come from the folders found under csp. For USER with folders "a"
// and "user" the result is /csp/user, then /csp/a.
std::vector<CSPApplication> CSPApplications(const std::string& root, const std::string& ns) {
    std::vector<CSPApplication> apps;
    auto folderOf = [&root](const std::string& address) {
        std::string p = root.empty() ? std::string() : FileObject::Confine(root, address.substr(1));
        std::error_code ec;
        return !p.empty() && fs::is_directory(p, ec) ? p : std::string();
    };
    const std::string own = "/csp/" + Lower(ns);
    apps.push_back({own, folderOf(own)});
    std::string cspRoot = root.empty() ? std::string() : FileObject::Confine(root, "csp");
    std::error_code ec;
    if (cspRoot.empty() || !fs::is_directory(cspRoot, ec))
        return apps;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cspRoot, ec))
        if (e.is_directory(ec))
            names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so sorting keeps the answer the same from call to
    // call.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if ("/csp/" + name != own)
            apps.push_back({"/csp/" + name, folderOf("/csp/" + name)});
    return apps;
}

// Lists one level only, with subfolders as entries of size 0. An address that does not start with
// "/", is refused by Confine or is not a folder gives an empty list.
std::vector<CSPFolderEntry> CSPFolderEntries(const std::string& root, const std::string& address) {
    std::vector<CSPFolderEntry> out;
    if (root.empty() || address.empty() || address[0] != '/')
        return out;
    std::string folder = FileObject::Confine(root, address.substr(1));
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return out;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        CSPFolderEntry entry;
        entry.name = e.path().filename().string();
        entry.serverName = e.path().string();
        entry.folder = e.is_directory(ec);
        entry.size = entry.folder ? 0 : static_cast<long long>(e.file_size(ec));
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

std::string HorologToOdbc(const std::string& h) {
    // The days $HOROLOG counts: from 1840-12-31 back to year 1 and up to 9999-12-31.
    constexpr long long kFirstDay = -672045, kLastDay = 2980013;
    std::size_t comma = h.find(',');
    if (h.empty() || comma == std::string::npos)
        return {};
    long long days = ToInt(Value(h.substr(0, comma)));
    long long secs = ToInt(Value(h.substr(comma + 1)));
    // The limits keep the date within the calendar range above and the time within one day: 86399
    // is the last second accepted and 86400 is refused, not carried into the next day.
    if (days < kFirstDay || days > kLastDay || secs < 0 || secs >= 86400)
        return {};
    // Day 47117 is 1970-01-01, so the subtraction gives days since the Unix epoch: "47118,3661"
    // becomes 90061 seconds and prints as 1970-01-02 01:01:01. gmtime_r is needed because the
    // value is already wall-clock time and must not be shifted by a time zone.
    std::time_t t = static_cast<std::time_t>((days - 47117) * 86400 + secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
    return b;
}

// Only a name with neither a dot nor a leading "%" takes the package: "Item" with package "App"
// gives "App.Item". Other names, the empty one included, go to FullClassName.
std::string NormalizeClass(const std::string& name, const std::string& package) {
    if (!name.empty() && name[0] != '%' && name.find('.') == std::string::npos)
        return package + "." + name;
    return ClassHost::FullClassName(name);
}

std::vector<std::string> SuperClasses(GlobalStore& store, const std::string& ns, const std::string& cls) {
    std::vector<std::string> out;
    // A class without superclasses yields one empty piece, which is skipped, so the result is
    // empty. The order of the Super list is kept, and short names are placed in the subclass's own
    // package.
    for (const std::string& s : Split(ClassField(store, ns, cls, "Super"), ',')) {
        std::string t = Trim(s);
        if (!t.empty())
            out.push_back(NormalizeClass(t, Package(cls)));
    }
    return out;
}

bool DescendsFrom(GlobalStore& store, const std::string& ns, const std::string& cls,
                  const std::string& base) {
    // seen keeps a class that is inherited twice, or a circle of classes that inherit from each
    // other, from being expanded again.
    std::set<std::string> seen;
    std::vector<std::string> todo{cls};
    while (!todo.empty()) {
        std::string c = todo.back();
        todo.pop_back();
        // Compared before any lookup, so a class descends from itself and a base can match by name
        // even when it is not defined. base must therefore be given as a full, normalized name.
        if (c == base)
            return true;
        // After 1000 different names no further class is expanded, but those still waiting are
        // compared, so the loop ends.
        if (!seen.insert(c).second || seen.size() > 1000)
            continue;
        std::string cns = ClassNamespace(c, ns);
        if (!ClassDefined(store, cns, c))
            continue;
        for (const std::string& s : SuperClasses(store, cns, c))
            todo.push_back(s);
    }
    return false;
}

void InstallSystemClasses(Runtime& rt, ClassHost& host, const EmulatorOptions& options) {
    // A label that is already registered is kept and the one given here is ignored, so whatever
    // was installed before this call takes precedence.
    auto add = [&rt](const char* routine, const char* label, NativeLabel fn) {
        if (!rt.natives[routine].count(label))
            rt.AddNative(routine, label, std::move(fn));
    };
    add("%apiOBJ", "GetVersion", [](Interp&, CallArgs&) { return Value(kVersionText); });
    add("%apiOBJ", "Compile", [](Interp& in, CallArgs& a) {
        // The text is taken as one class name. CompileList is the entry point that splits at
        // commas; both store the error count in the third argument when it is passed and return 1
        // only for no errors.
        int errors = CompileClasses(in, {Arg(a, 0).s}, Arg(a, 1).s);
        if (a.size() > 2)
            a[2].Set(Value::Int(errors));
        return Value::Int(errors ? 0 : 1);
    });
    add("%apiOBJ", "CompileList", [](Interp& in, CallArgs& a) {
        int errors = CompileClasses(in, Split(Arg(a, 0).s, ','), Arg(a, 1).s);
        if (a.size() > 2)
            a[2].Set(Value::Int(errors));
        return Value::Int(errors ? 0 : 1);
    });
    add("%apiOBJ", "Delete", [](Interp& in, CallArgs& a) {
        std::string cls = Arg(a, 0).s;
        std::string ns = ClassNamespace(cls, in.Namespace());
        if (!ValidClassName(cls) || !ClassDefined(in.Rt().store, ns, cls))
            return StatusError(5351, "Class '" + cls + "' does not exist");
        Path p{SubKey::From(Value(cls))};
        // The definition and the compiled mark are kept in two globals and have to go together, or
        // a deleted class would still be marked as compiled.
        in.Rt().store.Kill(ns, kDictGlobal, p);
        in.Rt().store.Kill(ns, kCompiledGlobal, p);
        return StatusOk();
    });
    // Classes mapped from another namespace (the "%" classes) are protected.
    add("%qccServer", "CheckProtect", [](Interp&, CallArgs& a) {
        std::string c = Arg(a, 0).s;
        return Value::Int(!c.empty() && c[0] == '%' ? 1 : 0);
    });
    add("%occSystem", "DecomposeStatus", [](Interp&, CallArgs& a) {
        Value sc = Arg(a, 0);
        // The answer goes into the second argument, so without a reference there is nowhere to put
        // it and the call ends quietly.
        if (a.size() < 2 || a[1].kind != CallArg::ByRef || !a[1].ref)
            return Value{};
        Node& err = *a[1].ref;
        // Cleared first: a status with one error after one with three must not leave nodes 2 and 3
        // standing. The root then holds the count and the nodes from 1 the texts.
        err = Node{};
        // One node an error, whatever line breaks an error's text holds.
        std::vector<std::string> lines = StatusErrors(sc);
        err.has = true;
        err.v = Value::Int(static_cast<long long>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Node& n = err.kids[SubKey::From(Value::Int(static_cast<long long>(i + 1)))];
            n.has = true;
            n.v = Value(lines[i]);
        }
        return Value{};
    });

    // Fetch^%GD(mask,..): the namespace's global names matching the mask, as ^%utility($j,"^"_name).
    add("%GD", "Fetch", [](Interp& in, CallArgs& a) {
        GlobalStore& store = in.Rt().store;
        const std::string mask = Arg(a, 0, Value("*")).s;
        std::vector<std::string> names;
        // The matches are gathered completely before the first Set, so the ^%utility nodes written
        // below cannot influence the selection. Names whose tree holds no data are left out.
        for (const std::string& name : store.GlobalNames(in.Namespace())) {
            in.Tick();
            if (GlobMatches(name, mask) && store.Data(in.Namespace(), name, {}) != 0)
                names.push_back(name);
        }
        // The job number is the first subscript, so the lists of jobs that run at the same time do
        // not mix.
        for (const std::string& name : names)
            store.Set(in.Namespace(), "%utility",
                      Path{SubKey::From(Value::Int(in.Job())), SubKey::From(Value("^" + name))}, Value(""));
        return Value{};
    });

    // GetDirNSP^%SYS.GD(ns,name) and GetDir^%GD(ns,name): the global names of the namespace as
    // name(global)="" in the caller's local array called name.
    auto globalDirectory = [](Interp& in, CallArgs& a) {
        const std::string ns = Arg(a, 0, Value(in.Namespace())).s;
        const std::string var = Arg(a, 1).s;
        // Checked before LocalRoot is asked to create the variable, so a malformed name raises an
        // error and creates nothing.
        if (!IsLocalName(var))
            Throw(kErrUndefined, "");
        GlobalStore& store = in.Rt().store;
        Node& root = *in.LocalRoot(var, true);
        for (const std::string& name : store.GlobalNames(ns)) {
            in.Tick();
            if (store.Data(ns, name, {}) != 0) {
                // Names are added to what the array already holds and carry no leading "^", unlike
                // those Fetch writes.
                Node& n = root.kids[SubKey::From(Value(name))];
                n.has = true;
                n.v = Value("");
            }
        }
        return Value{};
    };
    add("%SYS.GD", "GetDirNSP", globalDirectory);
    add("%GD", "GetDir", globalDirectory);

    host.AddClassMethod("SYS.Lock", "DeleteAllLocks", [](Interp& in, ClassHost&, CallArgs& a) {
        // The class lives in "%SYS", as on the server.
        if (in.Namespace() != kSysNamespace)
            Throw(kErrClassNotExist, " *SYS.Lock");
        long long job = ToInt(Arg(a, 0));
        if (job <= 0 || job > std::numeric_limits<int>::max()) // job numbers are ints: no wrapping
            return StatusError(5001, "No such process");
        in.Rt().locks.ReleaseAll(static_cast<int>(job));
        return StatusOk();
    });
    // Copied into each handler that needs it, because the handlers are kept and run after this
    // function and its options reference are gone.
    std::string root = options.filesRoot;
    host.AddClassMethod("%Library.RoutineMgr", "TS", [root](Interp& in, ClassHost&, CallArgs& a) {
        return Value(DocumentStamp(in, Arg(a, 0).s, root));
    });
    host.AddClassMethod("%SYSTEM.CSP", "GetDefaultApp", [](Interp& in, ClassHost&, CallArgs& a) {
        return Value("/csp/" + Lower(Arg(a, 0, Value(in.Namespace())).s));
    });

    host.AddClassMethod("%Library.File", "%New", [root](Interp& in, ClassHost& h, CallArgs& a) {
        return h.Ref(in, std::make_shared<FileObject>(root, Arg(a, 0).s));
    });
    host.AddClassMethod("%Library.File", "Exists", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string p = FileObject::Confine(root, Arg(a, 0).s);
        std::error_code ec;
        return Value::Int(!p.empty() && fs::exists(p, ec) ? 1 : 0);
    });
    // Only regular files are deleted; a folder answers 0 and has to go through RemoveDirectory.
    host.AddClassMethod("%Library.File", "Delete", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string p = FileObject::Confine(root, Arg(a, 0).s);
        std::error_code ec;
        return Value::Int(!p.empty() && fs::is_regular_file(p, ec) && fs::remove(p, ec) ? 1 : 0);
    });
    // Renames a file over another (replacing it), both under the root.
    host.AddClassMethod("%Library.File", "Rename", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string from = FileObject::Confine(root, Arg(a, 0).s);
        std::string to = FileObject::Confine(root, Arg(a, 1).s);
        std::error_code ec;
        // The source must be a regular file, while the target may be missing or an existing file
        // but not a folder. Renaming within one file system replaces the target in a single step.
        if (from.empty() || to.empty() || !fs::is_regular_file(from, ec) || fs::is_directory(to, ec))
            return Value::Int(0);
        fs::rename(from, to, ec);
        return Value::Int(ec ? 0 : 1);
    });
    host.AddClassMethod("%Library.File", "RemoveDirectory", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string p = FileObject::Confine(root, Arg(a, 0).s);
        std::error_code ec;
        // Confine accepts the root itself, so it is excluded here by comparing resolved paths.
        // fs::remove deletes a folder only when it is empty, and otherwise the answer is 0.
        bool ok = !p.empty() && fs::is_directory(p, ec) && fs::path(p) != fs::weakly_canonical(root, ec) &&
                  fs::remove(p, ec);
        return Value::Int(ok ? 1 : 0);
    });
    host.AddClassMethod("%Library.File", "DirectoryExists", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string p = FileObject::Confine(root, Arg(a, 0).s);
        std::error_code ec;
        return Value::Int(!p.empty() && fs::is_directory(p, ec) ? 1 : 0);
    });
    host.AddClassMethod("%Library.File", "CreateDirectory", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string p = FileObject::Confine(root, Arg(a, 0).s);
        std::error_code ec;
        // Makes one level only: the parent must exist already. A folder that is already there
        // gives 0, since nothing was created.
        return Value::Int(!p.empty() && fs::create_directory(p, ec) ? 1 : 0);
    });

    host.AddClassMethod("%Library.Routine", "%New", [](Interp& in, ClassHost& h, CallArgs& a) {
        std::string name = Arg(a, 0).s;
        if (name.empty())
            return Value{};
        return h.Ref(in, std::make_shared<RoutineObject>(name));
    });

    // Edit locks of routines and CSP files: (name, 1) takes one without waiting and answers 1, or 0
    // while another job holds it; (name, 0) releases it. A "%" routine is one for every namespace.
    auto editLock = [](const char* node) {
        // node is part of the key, so a routine and a CSP file of the same name do not block each
        // other. Because the namespace comes from ClassNamespace, sessions in different namespaces
        // meet on the same key for a "%" routine.
        return [node](Interp& in, ClassHost&, CallArgs& a) {
            const std::string name = Arg(a, 0).s;
            const LockKey key{ClassNamespace(name, in.Namespace()), node, name};
            if (ToInt(Arg(a, 1, Value::Int(1))) == 0) {
                in.Rt().locks.Release(in.Job(), key);
                return Value::Int(1);
            }
            return Value::Int(in.Rt().locks.Acquire(in.Job(), {key}, 0) ? 1 : 0);
        };
    };
    host.AddClassMethod("%Library.Routine", "LockRoutine", editLock("%qRoutineEdit"));
    host.AddClassMethod("%CSP.Routine", "LockRoutine", editLock("%qCSPEdit"));
    // Routines mapped from another namespace (the "%" routines) are protected.
    host.AddClassMethod("%Library.Routine", "CheckProtect", [](Interp&, ClassHost&, CallArgs& a) {
        const std::string r = Arg(a, 0).s;
        return Value::Int(!r.empty() && r[0] == '%' ? 1 : 0);
    });

    // The project class of the product's server part.
    host.AddClassMethod("%Library.TarvProject", "IsExistEtalonClass",
                        [](Interp& in, ClassHost&, CallArgs& a) {
                            // Both names are normalized first because DescendsFrom compares full
                            // names as plain text.
                            std::string cls = NormalizeClass(Arg(a, 0).s);
                            std::string base = NormalizeClass(Arg(a, 1).s);
                            if (a.size() > 2)
                                a[2].Set(Value{});
                            if (cls.empty() || base.empty())
                                return Value::Int(0);
                            return Value::Int(DescendsFrom(in.Rt().store, in.Namespace(), cls, base) ? 1 : 0);
                        });
    host.AddClassMethod("%Library.TarvProject", "TS", [root](Interp& in, ClassHost&, CallArgs& a) {
        return Value(DocumentStamp(in, Arg(a, 0).s, root));
    });
    // A node's value as a bit string: its bytes in order, each byte's bits from the lowest; the
    // answer is $LB(bit count, "", the bits as "0" and "1" characters).
    host.AddClassMethod("%Library.TarvProject", "GetGlobalNodeAsBitString",
                        [](Interp&, ClassHost&, CallArgs& a) {
                            // The limit is checked on the input, before anything is built; the 16
                            // bytes held back leave room for the list headers and the bit count.
                            const std::string value = Arg(a, 0).s;
                            // Eight bits a byte, and the answer is one string.
                            if (value.size() > (kMaxString - 16) / 8)
                                Throw(kErrMaxString);
                            std::string bits;
                            // The bytes are read as unsigned so that values above 127 shift as
                            // positive numbers. The letter A, 65, has bits 0 and 6 set and becomes
                            // "10000010".
                            for (unsigned char c : value)
                                for (int b = 0; b < 8; ++b)
                                    bits += (c >> b) & 1 ? '1' : '0';
                            std::string list;
                            ListAppend(list, Value::Int(static_cast<long long>(bits.size())));
                            ListAppendString(list, "");
                            ListAppendString(list, bits);
                            return Value(list);
                        });
    host.AddClassMethod("%Library.TarvProject", "GetCSPApplications",
                        [root](Interp& in, ClassHost&, CallArgs&) {
                            std::string list;
                            // Only the addresses are returned, so an application whose folder does
                            // not exist cannot be told from the others here.
                            for (const CSPApplication& app : CSPApplications(root, in.Namespace()))
                                ListAppendString(list, app.address);
                            return Value(list);
                        });
    host.AddClassMethod("%Library.TarvProject", "GetCSPFiles", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string list;
        for (const CSPFolderEntry& e : CSPFolderEntries(root, Arg(a, 0).s))
            ListAppendString(list, e.serverName);
        return Value(list);
    });
    host.AddClassMethod("%Library.TarvProject", "GetFileNameByUrl", [root](Interp&, ClassHost&, CallArgs& a) {
        std::string url = Arg(a, 0).s;
        if (root.empty() || url.empty())
            return Value{};
        // One leading slash is dropped so that the address is taken below the root. The file need
        // not exist; a path outside the root gives empty text.
        std::string p = FileObject::Confine(root, url[0] == '/' ? url.substr(1) : url);
        return Value(p);
    });
}

} // namespace fenrik::emu
