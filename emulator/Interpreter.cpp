/*
 * Runs parsed commands and expressions for one job: it walks the trees the parser builds, keeps
 * the job's local variables, frames and terminal output, and hands globals, locks and objects to
 * the shared runtime. A request enters through Evaluate or Execute, goes down through RunCmds,
 * RunCmd and Eval, and reaches storage by way of Resolve, which turns a name into a Ref for Read,
 * Write, Kill and Order. Calls push a frame that records the variables hidden by NEW. An error
 * passing through leaves those frames standing; the outermost request clears them with Unwind.
 */
#include "emulator/Interpreter.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "emulator/ListCodec.h"
#include "emulator/Parser.h"
#include "emulator/Strings.h"

namespace fenrik::emu {

namespace {

// Thrown by HALT and caught apart from errors: a nested request passes it on, and the outermost
// one marks the job halted and returns normally.
struct HaltRequest {};

// Parsed request texts kept per job: a class of a few thousand members is read with as many
// distinct texts, and reading it again (the reload after a compile) parses none of them anew.
constexpr std::size_t kCacheLimit = 8192;
// PushFrame tests the size before it adds and the base frame counts too, so 400 frames fit above
// the base and the next push fails.
constexpr int kMaxDepth = 400;
constexpr std::size_t kMaxOutput = 16 << 20; // terminal output of one request

Value Bool(bool b) {
    return Value::Int(b ? 1 : 0);
}

// One limit for name, expression and argument indirection together, since they all count on
// nesting_.
constexpr int kMaxNesting = 100;

} // namespace

// Bounds indirection that leads to more indirection ("s x=\"@x\" w @x").
struct Interp::Nest {
    int& n;
    explicit Nest(int& x) : n(x) {
        if (++n > kMaxNesting)
            Throw(kErrFrameStack);
    }
    ~Nest() { --n; }
};

// Saves where the job runs (routine, line, dot level) and puts it back when the scope ends,
// however it ends. A request's guard also counts the request's nesting while it runs.
class Interp::StateGuard {
public:
    enum Kind { Position, Request };
    explicit StateGuard(Interp& in, Kind kind = Position)
        : in_(in), request_(kind == Request), routine_(in.curRoutine_), line_(in.curLine_),
          level_(in.curLevel_) {
        if (request_)
            ++in_.requestDepth_;
    }
    // Runs during exception unwinding too, so in a request's catch block the position is already
    // back. Evaluate and Execute test for the outermost request before building the guard, because
    // inside it the count is at least 1.
    ~StateGuard() {
        if (request_)
            --in_.requestDepth_;
        in_.curRoutine_ = std::move(routine_);
        in_.curLine_ = line_;
        in_.curLevel_ = level_;
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    Interp& in_;
    const bool request_;
    std::shared_ptr<Routine> routine_;
    std::size_t line_;
    int level_;
};

// ---- object host defaults ----

Value ObjectHost::ClassMethod(Interp&, const std::string& cls, const std::string&, CallArgs&, bool) {
    // These defaults act as a host that knows no classes and no objects: a class call fails as an
    // unknown class, and the use of a reference fails as an invalid one.
    Throw(kErrClassNotExist, " *" + cls);
}
Value ObjectHost::GetProperty(Interp&, const Value& oref, const std::string&) {
    Throw(kErrInvalidOref, " *" + oref.s);
}
void ObjectHost::SetProperty(Interp&, const Value& oref, const std::string&, const Value&) {
    Throw(kErrInvalidOref, " *" + oref.s);
}
Value ObjectHost::Method(Interp&, const Value& oref, const std::string&, CallArgs&, bool) {
    Throw(kErrInvalidOref, " *" + oref.s);
}
Value ObjectHost::Function(Interp&, const std::string& name, CallArgs& args) {
    if (name == "ISOBJECT")
        return Value::Int(0);
    Throw(kErrInvalidOref, args.empty() ? std::string{} : " *" + args[0].Get().s);
}
Value ObjectHost::ThisMember(Interp&, const std::string& name, CallArgs*, bool) {
    Throw(kErrInvalidOref, " *.." + name);
}
void ObjectHost::SessionEnded(Interp&) {}

// ---- references ----

Interp::Interp(Runtime& rt, int job, std::string ns) : rt_(rt), job_(job), ns_(std::move(ns)) {
    // The base frame belongs to the job itself. PopFrame refuses to remove it, so frames_.back()
    // can be used without a test.
    frames_.emplace_back();
}

Interp::~Interp() {
    // An exception must not leave a destructor, so whatever the host throws is dropped. The locks
    // go afterwards, which also frees those taken during the callback.
    try {
        rt_.objects->SessionEnded(*this);
    } catch (...) {
    }
    rt_.locks.ReleaseAll(job_);
}

void Interp::SwitchNamespace(const std::string& ns) {
    std::string up = Upper(ns);
    if (!rt_.store.HasNamespace(up))
        Throw(kErrNamespace, " *" + ns);
    ns_ = up;
}

void Interp::Write(const std::string& s) {
    // Tested before appending: a text that would pass the limit is refused whole, and the output
    // and cursor stay as they were.
    if (out_.size() + s.size() > kMaxOutput)
        Throw(kErrStore);
    out_ += s;
    for (char c : s) {
        if (c == '\n') {
            x_ = 0;
            ++y_;
        } else if (c == '\r') {
            x_ = 0;
        } else {
            ++x_;
        }
    }
}

void Interp::Subscribe(const std::string& event, bool on) {
    std::lock_guard lock(subMutex_);
    // Erasing first keeps an event in the list at most once, however often it is subscribed.
    std::erase(subscriptions_, event);
    if (on)
        subscriptions_.push_back(event);
}

bool Interp::Subscribed(const std::string& event) const {
    std::lock_guard lock(subMutex_);
    return std::find(subscriptions_.begin(), subscriptions_.end(), event) != subscriptions_.end();
}

// Gives the top node of a local. Nodes are shared by pointer, and by-reference arguments rely on
// it: two names can hold one node. A missing name, or one with a null node, gives null unless
// create is set.
std::shared_ptr<Node> Interp::LocalRoot(const std::string& name, bool create) {
    auto it = vars_.find(name);
    if (it != vars_.end() && it->second)
        return it->second;
    if (!create)
        return nullptr;
    auto n = std::make_shared<Node>();
    vars_[name] = n;
    return n;
}

// Evaluates the namespace and then the subscripts from left to right, so the Ref can be read and
// written without running their side effects again. Empty subscripts pass here and are refused by
// the users of the Ref, because Order needs one.
Interp::Ref Interp::Resolve(const Expr& e) {
    Ref r;
    switch (e.k) {
    case Ek::Local:
    case Ek::Global:
        r.global = e.k == Ek::Global;
        r.name = e.name;
        if (r.global) {
            r.ns = ns_;
            if (e.a) {
                r.ns = Upper(Eval(*e.a).s);
                if (!rt_.store.HasNamespace(r.ns))
                    Throw(kErrNamespace, " *" + r.ns);
            }
        }
        for (const ExprP& s : e.args)
            r.path.push_back(SubKey::From(Eval(*s)));
        return r;
    case Ek::Indirect: {
        Nest nest(nesting_);
        std::string text = Eval(*e.a).s;
        // References and expressions share exprCache_. The "&" keeps a text parsed as a reference
        // apart from the expression tree of the same text.
        auto it = exprCache_.find("&" + text);
        // Held by a shared pointer of its own, because evaluating the subscripts below may run
        // other indirection that clears the cache.
        std::shared_ptr<Expr> target;
        if (it != exprCache_.end()) {
            target = it->second;
        } else {
            target = std::shared_ptr<Expr>(ParseReference(text).release());
            if (exprCache_.size() > kCacheLimit)
                exprCache_.clear();
            exprCache_["&" + text] = target;
        }
        if (target->k != Ek::Local && target->k != Ek::Global)
            Throw(kErrSyntax);
        r = Resolve(*target);
        // The @x@(...) form adds its subscripts to those the text brought: with x holding "a(1)",
        // @x@(2) becomes a(1,2).
        if (e.subs)
            for (const ExprP& s : e.args)
                r.path.push_back(SubKey::From(Eval(*s)));
        return r;
    }
    default:
        Throw(kErrSyntax);
    }
}

namespace {
void CheckSubscripts(const Path& p) {
    if (p.size() > kMaxSubscripts)
        Throw(kErrSubscript);
    for (const SubKey& k : p)
        if (!k.num && k.s.empty())
            Throw(kErrSubscript);
}
} // namespace

// No value is not the same as an empty value: a node that exists just for its descendants gives
// nothing, one set to "" gives "".
std::optional<Value> Interp::Read(const Ref& r) {
    CheckSubscripts(r.path);
    if (r.global)
        return rt_.store.Get(r.ns, r.name, r.path);
    auto it = vars_.find(r.name);
    if (it == vars_.end() || !it->second)
        return std::nullopt;
    const Node* n = TreeFind(*it->second, r.path);
    if (!n || !n->has)
        return std::nullopt;
    return n->v;
}

int Interp::DataOf(const Ref& r) {
    CheckSubscripts(r.path);
    if (r.global)
        return rt_.store.Data(r.ns, r.name, r.path);
    auto it = vars_.find(r.name);
    if (it == vars_.end() || !it->second)
        return 0;
    const Node* n = TreeFind(*it->second, r.path);
    return n ? n->Data() : 0;
}

void Interp::Write(const Ref& r, const Value& v) {
    // Both checks come before the tree is touched, so a refused write leaves no new nodes behind.
    CheckSubscripts(r.path);
    CheckLength(v.s);
    if (r.global) {
        rt_.store.Set(r.ns, r.name, r.path, v);
        return;
    }
    Node& n = TreeEnsure(*LocalRoot(r.name, true), r.path);
    n.has = true;
    n.v = v;
}

void Interp::Kill(const Ref& r) {
    CheckSubscripts(r.path);
    if (r.global) {
        rt_.store.Kill(r.ns, r.name, r.path);
        return;
    }
    auto it = vars_.find(r.name);
    if (it == vars_.end() || !it->second)
        return;
    TreeKill(*it->second, r.path); // keeps the node itself, so a caller's by-reference binding stays
}

std::string Interp::Order(const Ref& r, int dir) {
    if (r.path.empty())
        Throw(kErrFunction);
    Path parent(r.path.begin(), r.path.end() - 1);
    // The last subscript is left out of the check, as an empty one is how a caller asks to start
    // from the end of the level.
    CheckSubscripts(parent);
    if (r.global)
        return rt_.store.Order(r.ns, r.name, r.path, dir);
    auto it = vars_.find(r.name);
    if (it == vars_.end() || !it->second)
        return {};
    return TreeOrder(*it->second, r.path, dir);
}

// Writes numeric subscripts bare and others in quotes with inner quotes doubled, so the key x"y
// below ^A(1) gives ^A(1,"x""y"). The namespace is left out.
std::string Interp::NameOf(const Ref& r) {
    std::string s = r.global ? "^" + r.name : r.name;
    if (!r.path.empty()) {
        s += '(';
        for (std::size_t i = 0; i < r.path.size(); ++i) {
            if (i)
                s += ',';
            if (r.path[i].num) {
                s += r.path[i].s;
            } else {
                s += '"';
                for (char c : r.path[i].s) {
                    if (c == '"')
                        s += '"';
                    s += c;
                }
                s += '"';
            }
        }
        s += ')';
    }
    return s;
}

Value Interp::GetOrUndefined(const Ref& r) {
    std::optional<Value> v = Read(r);
    if (!v)
        Throw(kErrUndefined, " *" + NameOf(r));
    return *v;
}

// The key is the namespace, the name with its "^", then the subscripts: ^A(1) in namespace USER
// gives USER, ^A, 1. A global whose name starts with % is keyed under the system namespace, so
// jobs in different namespaces meet on the same lock. Locals are keyed under the job's current
// namespace.
LockKey Interp::LockKeyOf(const Ref& r) {
    LockKey k;
    bool shared = !r.name.empty() && r.name[0] == '%';
    k.push_back(r.global ? (shared ? std::string(kSysNamespace) : r.ns) : ns_);
    k.push_back(r.global ? "^" + r.name : r.name);
    for (const SubKey& s : r.path)
        k.push_back(s.s);
    return k;
}

// ---- frames ----

void Interp::PushFrame(bool restoreTest, std::shared_ptr<Routine> routine) {
    if (frames_.size() > kMaxDepth)
        Throw(kErrFrameStack);
    Frame f;
    // PopFrame puts test_ back just when this is set. Calls for a value and dotted DO blocks set
    // it; XECUTE and DO calls of a label let a changed $TEST reach the caller.
    f.restoreTest = restoreTest;
    f.test = test_;
    f.routine = std::move(routine);
    frames_.push_back(std::move(f));
}

void Interp::PopFrame() {
    if (frames_.size() <= 1)
        return;
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    // Newest first: when a name was NEWed twice in one frame, the first save holds the caller's
    // value and has to be written last. An entry without a node means the name was undefined
    // before, so it is erased.
    for (auto it = f.saves.rbegin(); it != f.saves.rend(); ++it) {
        if (it->all) {
            vars_ = std::move(it->vars);
        } else if (it->node) {
            vars_[it->name] = it->node;
        } else {
            vars_.erase(it->name);
        }
    }
    if (f.restoreTest)
        test_ = f.test;
}

// Brings the job back to rest after an error or HALT: popping restores the variables hidden by
// NEW, then the position is cleared.
void Interp::Unwind() {
    while (frames_.size() > 1)
        PopFrame();
    curRoutine_.reset();
    curLine_ = 0;
    curLevel_ = 0;
}

// Takes the name out of vars_ without emptying its node, so others that hold the node keep the
// value. The save goes to the newest frame, so a caller that wants it undone on return must push
// its frame first.
void Interp::NewVar(const std::string& name) {
    Save s;
    s.name = name;
    auto it = vars_.find(name);
    if (it != vars_.end()) {
        s.node = it->second;
        vars_.erase(it);
    }
    frames_.back().saves.push_back(std::move(s));
}

// ---- requests ----

std::shared_ptr<Routine> Interp::ParseCached(std::string_view text) {
    std::string key(text);
    auto it = lineCache_.find(key);
    if (it != lineCache_.end())
        return it->second;
    auto r = ParseCommandLine(text);
    // Running code keeps its tree through its own shared pointer when the cache is emptied. The
    // test comes before the insert, so the cache can reach 8193 entries.
    if (lineCache_.size() > kCacheLimit)
        lineCache_.clear();
    lineCache_[key] = r;
    return r;
}

Value Interp::Evaluate(std::string_view expression) {
    std::string key(expression);
    std::shared_ptr<Expr> e;
    auto it = exprCache_.find(key);
    if (it != exprCache_.end()) {
        e = it->second;
    } else {
        // Parsing stands outside the try block: a syntax error here has pushed no frames, so there
        // is nothing to unwind.
        e = std::shared_ptr<Expr>(ParseExpression(expression).release());
        if (exprCache_.size() > kCacheLimit)
            exprCache_.clear();
        exprCache_[key] = e;
    }
    const bool outer = requestDepth_ == 0;
    try {
        StateGuard request(*this, StateGuard::Request);
        Value v = Eval(*e);
        CheckLength(v.s);
        return v;
    } catch (const HaltRequest&) {
        if (!outer)
            throw;
        halted_ = true;
        Unwind();
        return {};
    } catch (...) {
        if (outer)
            Unwind();
        throw;
    }
}

void Interp::Execute(std::string_view commands) {
    std::shared_ptr<Routine> r = ParseCached(commands);
    const bool outer = requestDepth_ == 0;
    try {
        StateGuard request(*this, StateGuard::Request);
        Result result;
        curRoutine_ = r;
        curLine_ = 0;
        curLevel_ = 0;
        // A QUIT with a value ends the request like a bare one; the value is dropped.
        RunCmds(r->lines[0].cmds, 0, r->lines[0].cmds.size(), result);
    } catch (const HaltRequest&) {
        if (!outer)
            throw;
        halted_ = true;
        Unwind();
    } catch (...) {
        if (outer)
            Unwind();
        throw;
    }
}

// Accepts what Assign accepts, so the name may carry subscripts or indirection. Evaluating those
// can fail in the middle of a call, hence the unwinding, which a nested use leaves to the request
// around it.
void Interp::SetVariable(std::string_view name, const Value& v) {
    ExprP target = ParseReference(name);
    bool outer = requestDepth_ == 0;
    try {
        Assign(*target, v);
    } catch (...) {
        if (outer)
            Unwind();
        throw;
    }
}

void Interp::KillVariable(std::string_view name) {
    ExprP target = ParseReference(name);
    if (target->k != Ek::Local && target->k != Ek::Global && target->k != Ek::Indirect)
        Throw(kErrSyntax);
    bool outer = requestDepth_ == 0;
    try {
        Kill(Resolve(*target));
    } catch (...) {
        if (outer)
            Unwind();
        throw;
    }
}

// ---- routines ----

std::shared_ptr<Routine> Interp::LoadRoutine(const std::string& name) {
    // Routines whose names start with % are looked up in the system namespace, whatever namespace
    // the job is in.
    std::string ns = (!name.empty() && name[0] == '%') ? std::string(kSysNamespace) : ns_;
    std::optional<std::string> text;
    if (rt_.routineText) {
        text = rt_.routineText(*this, ns, name);
    } else {
        for (const char* global : {"ROUTINE", "rMAC"}) {
            // The line count is stored at (name,0,0) and the lines lie under (name,0). The first
            // global that has a count wins, so a routine in ROUTINE hides one of the same name in
            // rMAC.
            Path p{SubKey::From(Value(name)), SubKey::From(Value::Int(0))};
            std::optional<Value> count = rt_.store.Get(ns, global, {p[0], p[1], SubKey::From(Value::Int(0))});
            if (!count)
                continue;
            text = rt_.store.Lines(ns, global, p, ToInt(*count), "\n");
            break;
        }
    }
    if (!text)
        return nullptr;
    std::string key = ns + ":" + name;
    auto it = routineCache_.find(key);
    // The text is fetched at each load and compared with the cached one. A changed routine is thus
    // parsed anew at its next load, while a call already running keeps the old tree.
    if (it != routineCache_.end() && it->second.first == *text)
        return it->second.second;
    auto r = ParseRoutineText(name, *text);
    routineCache_[key] = {*text, r};
    return r;
}

Value Interp::RunText(const std::string& routineName, const std::string& text, const std::string& label,
                      CallArgs& args) {
    // The prefix keeps these entries apart from LoadRoutine's, whose keys are the namespace and
    // name joined by a colon.
    std::string key = "\x01" + routineName;
    std::shared_ptr<Routine> r;
    auto it = routineCache_.find(key);
    if (it != routineCache_.end() && it->second.first == text)
        r = it->second.second;
    else {
        r = ParseRoutineText(routineName, text);
        routineCache_[key] = {text, r};
    }
    return CallRoutine(r, label, args, true);
}

Value Interp::Call(const std::string& label, const std::string& routine, CallArgs& args, bool wantValue) {
    // Copied, since CallRoutine takes the routine by reference and pushing a frame may move the
    // entries of frames_.
    std::shared_ptr<Routine> current = frames_.back().routine;
    // A label called without a routine name is sought first in the very tree that is running, even
    // if the stored text has changed since.
    if (routine.empty() && current && current->labels.count(label))
        return CallRoutine(current, label, args, wantValue);
    std::string name = routine.empty() ? (current ? current->name : std::string(kListenerRoutine)) : routine;
    auto nat = rt_.natives.find(name);
    // A native routine hides a stored one of the same name entirely: an unknown label in it is an
    // error, with no search of the stored text. No frame is pushed for it here.
    if (nat != rt_.natives.end()) {
        auto lab = nat->second.find(label);
        if (lab == nat->second.end())
            Throw(kErrNoLine, " *" + label + "^" + name);
        return lab->second(*this, args);
    }
    std::shared_ptr<Routine> r = LoadRoutine(name);
    if (!r)
        Throw(kErrNoRoutine, " *" + name);
    return CallRoutine(r, label, args, wantValue);
}

Value Interp::CallRoutine(const std::shared_ptr<Routine>& r, const std::string& label, CallArgs& args,
                          bool wantValue) {
    std::size_t start = 0;
    if (!label.empty()) {
        auto it = r->labels.find(label);
        if (it == r->labels.end())
            Throw(kErrNoLine, " *" + label + "^" + r->name);
        start = it->second;
    }
    const Line& line = r->lines[start];
    // Too many arguments are refused before the frame is pushed. Too few are allowed, and the
    // remaining formals start undefined.
    if (args.size() > line.formals.size() && !(args.empty()))
        Throw(kErrParameter, " *" + label + "^" + r->name);
    PushFrame(wantValue, r);
    for (std::size_t i = 0; i < line.formals.size(); ++i) {
        // Each formal is hidden first, even without an argument, or the callee would see the
        // caller's variable of that name. The arguments were evaluated before this frame, so
        // passing x to a formal x still hands over the caller's x.
        NewVar(line.formals[i]);
        if (i >= args.size())
            continue;
        const CallArg& a = args[i];
        // Both names now hold one node, so a SET or KILL of the formal shows in the caller's
        // variable after the return.
        if (a.kind == CallArg::ByRef)
            vars_[line.formals[i]] = a.ref;
        else if (a.kind == CallArg::ByValue) {
            auto n = std::make_shared<Node>();
            n->has = true;
            n->v = a.value;
            vars_[line.formals[i]] = n;
        }
    }
    Result result;
    {
        StateGuard position(*this);
        RunLines(r, start, 0, result);
    }
    // The frame goes before a missing value is reported, so that error is raised with the caller's
    // variables back in place.
    PopFrame();
    if (wantValue && !result)
        Throw(kErrCommand, " *" + (label.empty() ? std::string{} : label) + "^" + r->name);
    return result ? *result : Value{};
}

// ---- command execution ----

Interp::Flow Interp::RunLines(const std::shared_ptr<Routine>& r, std::size_t start, int level,
                              Result& result) {
    for (std::size_t i = start; i < r->lines.size(); ++i) {
        const Line& line = r->lines[i];
        // Deeper lines belong to a dotted block and are run by the argumentless DO above them, not
        // here. With levels 0, 1, 1, 0, a run at level 0 takes the first and last line, and a DO
        // on the first runs the two between. A shallower line ends the block.
        if (line.level > level)
            continue;
        if (line.level < level)
            break;
        // A line that failed to parse raises its error when control reaches it, so the other lines
        // of the routine can still run.
        if (line.bad)
            Throw(kErrSyntax, " *" + r->name + " line " + std::to_string(i + 1));
        curRoutine_ = r;
        curLine_ = i;
        curLevel_ = level;
        Flow f = RunCmds(line.cmds, 0, line.cmds.size(), result);
        if (f == Flow::Quit)
            return Flow::Quit;
    }
    return Flow::Normal;
}

Interp::Flow Interp::RunCmds(const std::vector<Cmd>& cmds, std::size_t from, std::size_t to, Result& result) {
    std::size_t i = from;
    while (i < to) {
        if (cmds[i].k == Ck::Eol) {
            ++i;
            continue;
        }
        Flow f = RunCmd(cmds, i, to, result);
        switch (f) {
        case Flow::Normal:
            ++i;
            break;
        case Flow::SkipLine: {
            // A command list can span several lines, with Eol between them. Skipping resumes after
            // the next Eol, or ends the list normally when there is none.
            std::size_t j = i + 1;
            while (j < to && cmds[j].k != Ck::Eol)
                ++j;
            if (j >= to)
                return Flow::Normal;
            i = j + 1;
            break;
        }
        default:
            return f;
        }
    }
    return Flow::Normal;
}

// Decides after one turn whether a loop continues, and sets out to what the loop should hand on
// when it ends. A bare QUIT ends just the loop, so out is Normal; a QUIT with a value must also
// leave the routine, so out stays Quit.
bool Interp::LoopGoesOn(Flow f, Result& result, Flow& out) {
    out = Flow::Normal;
    if (f == Flow::Quit) {
        if (result)
            out = Flow::Quit; // QUIT with a value leaves the frame
        return false;
    }
    return true; // Normal, SkipLine and Continue go on with the next turn
}

Interp::Flow Interp::DoFor(const Cmd& c, const std::vector<Cmd>& cmds, std::size_t i, std::size_t to,
                           Result& result) {
    // Without braces the body is whatever follows FOR on its line, up to the next Eol.
    std::size_t bodyEnd = i + 1;
    while (bodyEnd < to && cmds[bodyEnd].k != Ck::Eol)
        ++bodyEnd;
    auto body = [&]() -> Flow {
        if (c.braces)
            return RunCmds(c.block, 0, c.block.size(), result);
        return RunCmds(cmds, i + 1, bodyEnd, result);
    };
    Flow out = Flow::Normal;
    if (!c.forVar) {
        for (;;) {
            Tick();
            if (!LoopGoesOn(body(), result, out))
                break;
        }
    } else {
        for (const CmdArg& a : c.args) {
            bool stop = false;
            if (a.op != ':') {
                Assign(*c.forVar, Eval(*a.e));
                if (!LoopGoesOn(body(), result, out))
                    stop = true;
            } else {
                // Start, step and limit are evaluated once, before the first turn, so a body that
                // changes the variables they came from does not move the limit. Without a limit
                // the loop runs until QUIT or an error.
                Value v = NumValue(Eval(*a.e).s);
                Value inc = NumValue(Eval(*a.e2).s);
                std::optional<Value> limit;
                if (a.e3)
                    limit = NumValue(Eval(*a.e3).s);
                // The sign of the step picks the direction of the limit test. A step of 0 counts
                // as upward, so 1:0:5 goes on until something ends it.
                bool up = CompareCanonic(inc.s, "0") >= 0;
                for (;;) {
                    Tick();
                    if (limit) {
                        // Tested before the variable is set: with 1:1:3 the body sees 1, 2 and 3,
                        // and the variable is left at 3, not 4. With 5:1:3 the body does not run
                        // and the variable is not touched.
                        int cmp = CompareCanonic(v.s, limit->s);
                        if (up ? cmp > 0 : cmp < 0)
                            break;
                    }
                    Assign(*c.forVar, v);
                    if (!LoopGoesOn(body(), result, out)) {
                        stop = true;
                        break;
                    }
                    // The next value comes from the variable, as the loop body may have changed it.
                    Ref r = Resolve(*c.forVar);
                    // If the body killed the variable, counting goes on from 0 plus the step.
                    std::optional<Value> cur = Read(r);
                    v = Add(cur ? *cur : Value::Int(0), inc);
                }
            }
            // A QUIT ends the whole FOR, including the arguments still to come: in "f i=1,2,3" a
            // QUIT at 2 means 3 is not reached.
            if (stop)
                break;
        }
    }
    if (out == Flow::Quit)
        return Flow::Quit;
    return c.braces ? Flow::Normal : Flow::SkipLine;
}

void Interp::Tick() {
    // The channel is asked at one step in 4096, when the low twelve bits of steps_ are 0, while
    // the flag below is looked at on each call.
    if ((++steps_ & 4095) == 0)
        CheckAlive();
    if (cancelled_)
        Throw(kErrInterrupt);
}

void Interp::CheckAlive() {
    // A job without a channel counts as alive. DoLockArgument hands the same flag to the lock
    // table, so setting it can end a wait there as well.
    if (channel_ && !channel_->Alive())
        cancelled_ = true;
    if (cancelled_)
        Throw(kErrInterrupt);
}

Interp::Flow Interp::RunCmd(const std::vector<Cmd>& cmds, std::size_t& i, std::size_t to, Result& result) {
    const Cmd& c = cmds[i];
    Tick();
    if (c.post && !IsTrue(Eval(*c.post)))
        return Flow::Normal;
    switch (c.k) {
    case Ck::Set:
        for (const CmdArg& a : c.args)
            DoSet(a);
        return Flow::Normal;
    case Ck::Kill:
        if (c.args.empty()) {
            // Emptied in place before the names go, so a caller's variable bound by reference to
            // one of these nodes is killed too.
            for (auto& [name, node] : vars_)
                if (node)
                    *node = Node{};
            vars_.clear();
        }
        for (const CmdArg& a : c.args)
            DoKill(a);
        return Flow::Normal;
    case Ck::New:
        if (c.args.empty()) {
            Save s;
            s.all = true;
            // Copies the pointers, not the trees. Clearing vars_ then hides the variables without
            // changing them, and PopFrame puts this map back.
            s.vars = vars_;
            vars_.clear();
            frames_.back().saves.push_back(std::move(s));
        }
        for (const CmdArg& a : c.args)
            DoNew(a);
        return Flow::Normal;
    case Ck::Do:
        if (!c.args.empty()) {
            for (const CmdArg& a : c.args)
                DoDoArgument(a);
            return Flow::Normal;
        }
        if (c.braces) {
            // The block runs before the condition is tested, and just once when there is none.
            // CONTINUE goes to the condition; a bare QUIT leaves the block and the line goes on.
            for (;;) {
                Flow out;
                if (!LoopGoesOn(RunCmds(c.block, 0, c.block.size(), result), result, out))
                    return out;
                if (!c.whileCond || !IsTrue(Eval(*c.whileCond)))
                    return Flow::Normal;
                Tick();
            }
        }
        if (curRoutine_) {
            // The block of lines with one more dot that follows this line.
            const std::shared_ptr<Routine> r = curRoutine_; // the lines below may run other routines
            const std::size_t line = curLine_;
            const int level = curLevel_;
            // The new frame keeps the routine of the one below, so labels called from the block
            // still resolve there. A QUIT in the block ends the block alone, and its value is
            // dropped.
            PushFrame(true, frames_.back().routine);
            Result ignored;
            {
                StateGuard position(*this);
                RunLines(r, line + 1, level + 1, ignored);
            }
            PopFrame();
        }
        return Flow::Normal;
    case Ck::Quit:
        if (!c.args.empty())
            result = Eval(*c.args[0].e);
        return Flow::Quit;
    case Ck::Write:
        for (const CmdArg& a : c.args)
            DoWrite(a);
        return Flow::Normal;
    case Ck::Lock:
        DoLock(c);
        return Flow::Normal;
    case Ck::If: {
        if (c.args.empty())
            return test_ ? Flow::Normal : Flow::SkipLine;
        bool all = true;
        for (const CmdArg& a : c.args)
            if (!IsTrue(Eval(*a.e))) {
                all = false;
                break;
            }
        if (!c.braces) {
            // The line form leaves its outcome in test_, where a later ELSE or bare IF reads it.
            // The braced form does not touch test_, as its other branches are part of the same
            // command.
            test_ = all;
            return all ? Flow::Normal : Flow::SkipLine;
        }
        // The block's flow is handed on as it is, so a QUIT or CONTINUE inside an IF acts on the
        // loop or routine around it.
        if (all)
            return RunCmds(c.block, 0, c.block.size(), result);
        for (const auto& [conds, block] : c.elseIfs) {
            bool ok = true;
            for (const ExprP& e : conds)
                if (!IsTrue(Eval(*e))) {
                    ok = false;
                    break;
                }
            if (ok)
                return RunCmds(block, 0, block.size(), result);
        }
        if (c.hasElse)
            return RunCmds(c.elseBlock, 0, c.elseBlock.size(), result);
        return Flow::Normal;
    }
    case Ck::Else:
        if (c.braces)
            return test_ ? Flow::Normal : RunCmds(c.block, 0, c.block.size(), result);
        return test_ ? Flow::SkipLine : Flow::Normal;
    case Ck::For: {
        Flow f = DoFor(c, cmds, i, to, result);
        if (!c.braces) {
            // The loop took the rest of the line.
            while (i + 1 < to && cmds[i + 1].k != Ck::Eol)
                ++i;
            return f == Flow::Quit ? Flow::Quit : Flow::Normal;
        }
        return f;
    }
    case Ck::While:
        for (;;) {
            bool all = true;
            // After the first false condition the rest are not evaluated, so their side effects do
            // not happen.
            for (const CmdArg& a : c.args)
                all = all && IsTrue(Eval(*a.e));
            if (!all)
                return Flow::Normal;
            Flow out;
            if (!LoopGoesOn(RunCmds(c.block, 0, c.block.size(), result), result, out))
                return out;
            Tick();
        }
    case Ck::Merge:
        for (const CmdArg& a : c.args)
            DoMerge(a);
        return Flow::Normal;
    case Ck::ZNspace:
        SwitchNamespace(Eval(*c.args[0].e).s);
        return Flow::Normal;
    case Ck::Xecute:
        for (const CmdArg& a : c.args)
            DoXecute(a);
        return Flow::Normal;
    case Ck::Halt:
        throw HaltRequest{};
    case Ck::Hang: {
        double seconds = std::clamp(ToDouble(Eval(*c.args[0].e)), 0.0, 1e7);
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            // CheckAlive rather than Tick, since Tick would ask the channel just once in 4096 of
            // these 20 ms sleeps, about every 80 seconds.
            CheckAlive();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Flow::Normal;
    }
    case Ck::Continue:
        return Flow::Continue;
    case Ck::Eol:
        return Flow::Normal;
    }
    return Flow::Normal;
}

void Interp::DoSet(const CmdArg& a) {
    if (a.indirect) {
        if (a.post && !IsTrue(Eval(*a.post)))
            return;
        Nest nest(nesting_);
        // The text is a whole argument list, not one name: with x holding "a=1,b=2", SET @x makes
        // both assignments.
        for (const CmdArg& inner : ParseArguments(Ck::Set, Eval(*a.e).s))
            DoSet(inner);
        return;
    }
    // The value is worked out once, before the targets are resolved, and the targets then receive
    // it from left to right.
    Value v = Eval(*a.e);
    for (const ExprP& t : a.list)
        Assign(*t, v);
}

namespace {

// Replaces pieces from..to of s (delimited by d) with v, padding with delimiters.
std::string SetPiece(const std::string& s, const std::string& d, long long from, long long to,
                     const std::string& v) {
    // An empty delimiter, a reversed range or a range that ends before piece 1 leaves the string
    // unchanged.
    if (d.empty() || to < from || to < 1)
        return s;
    if (from < 1)
        from = 1;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(d, start);
        if (at == std::string::npos) {
            pieces.push_back(s.substr(start));
            break;
        }
        pieces.push_back(s.substr(start, at - start));
        start = at + d.size();
    }
    // Missing pieces are added empty up to from: setting piece 3 of "a" to "v" with delimiter "^"
    // gives "a^^v".
    while (static_cast<long long>(pieces.size()) < from)
        pieces.emplace_back();
    std::vector<std::string> out(pieces.begin(), pieces.begin() + (from - 1));
    // The whole range is replaced by a single piece: pieces 2 to 3 of "a^b^c^d" set to "X" give
    // "a^X^d".
    out.push_back(v);
    if (to < static_cast<long long>(pieces.size()))
        out.insert(out.end(), pieces.begin() + to, pieces.end());
    std::string r;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i)
            r += d;
        r += out[i];
    }
    return r;
}

} // namespace

void Interp::Assign(const Expr& t, const Value& v) {
    switch (t.k) {
    case Ek::Local:
    case Ek::Global:
    case Ek::Indirect:
        Write(Resolve(t), v);
        return;
    case Ek::Member:
        rt_.objects->SetProperty(*this, Eval(*t.a), t.name, v);
        return;
    case Ek::Func: {
        if (t.args.empty())
            Throw(kErrSyntax);
        const Expr& var = *t.args[0];
        if (var.k != Ek::Local && var.k != Ek::Global && var.k != Ek::Indirect)
            Throw(kErrSyntax);
        // Resolved once and used for both the read and the write, so subscripts with side effects
        // run once. An undefined variable is read as an empty string.
        Ref r = Resolve(var);
        std::string cur = Read(r).value_or(Value{}).s;
        std::string result;
        if (t.name == "PIECE") {
            if (t.args.size() < 2)
                Throw(kErrSyntax);
            std::string d = Eval(*t.args[1]).s;
            long long from = t.args.size() > 2 ? ToInt(Eval(*t.args[2])) : 1;
            long long to = t.args.size() > 3 ? ToInt(Eval(*t.args[3])) : from;
            result = SetPiece(cur, d, from, to, v.s);
        } else if (t.name == "EXTRACT") {
            long long from = t.args.size() > 1 ? ToInt(Eval(*t.args[1])) : 1;
            long long to = t.args.size() > 2 ? ToInt(Eval(*t.args[2])) : from;
            if (from < 1)
                from = 1;
            if (to < from) {
                result = cur;
            } else {
                // Spaces fill the gap before from: with "ab" and from 5, two are added, and the
                // new text follows as characters 5 and up.
                if (static_cast<long long>(cur.size()) < from - 1)
                    cur.append(static_cast<std::size_t>(from - 1) - cur.size(), ' ');
                std::string head = cur.substr(0, static_cast<std::size_t>(from - 1));
                std::string tail =
                    to < static_cast<long long>(cur.size()) ? cur.substr(static_cast<std::size_t>(to)) : "";
                result = head + v.s + tail;
            }
        } else { // LIST
            // Names other than PIECE and EXTRACT end up in this branch. The string must decode as
            // a list; an empty position argument list means item 1.
            long long pos = t.args.size() > 1 ? ToInt(Eval(*t.args[1])) : 1;
            std::vector<ListItem> items;
            if (!ListDecode(cur, items))
                Throw(kErrList);
            // Position -1 is the last item, 3 for a list of three. An empty list has none, so it
            // becomes position 1 and creates the first.
            if (pos == -1)
                pos = static_cast<long long>(items.size()) + (items.empty() ? 1 : 0);
            if (pos < 1)
                Throw(kErrList);
            // Items between the old end and pos become undefined entries: setting item 4 of a
            // two-item list leaves item 3 undefined.
            while (static_cast<long long>(items.size()) < pos)
                items.emplace_back(std::nullopt);
            items[static_cast<std::size_t>(pos - 1)] = v;
            for (auto& it : items) {
                if (it)
                    ListAppend(result, *it);
                else
                    ListAppendUndefined(result);
            }
        }
        CheckLength(result);
        Write(r, Value(result));
        return;
    }
    default:
        Throw(kErrSyntax);
    }
}

void Interp::DoKill(const CmdArg& a) {
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::Kill, Eval(*a.e).s))
            DoKill(inner);
        return;
    }
    // KILL (a,b) removes the variables not named. Like the KILL without arguments it empties the
    // nodes first, so that by-reference bindings see it.
    if (a.op == '(') {
        std::vector<std::string> keep;
        for (const ExprP& e : a.list)
            keep.push_back(e->name);
        for (auto it = vars_.begin(); it != vars_.end();) {
            if (std::find(keep.begin(), keep.end(), it->first) == keep.end()) {
                if (it->second)
                    *it->second = Node{};
                it = vars_.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    Kill(Resolve(*a.e));
}

void Interp::DoNew(const CmdArg& a) {
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::New, Eval(*a.e).s))
            DoNew(inner);
        return;
    }
    if (a.op == '(') {
        Save s;
        s.all = true;
        s.vars = vars_;
        // The variables that stay visible keep their old nodes, so changes made to them here are
        // still there once PopFrame puts the saved map back.
        std::map<std::string, std::shared_ptr<Node>> kept;
        for (const ExprP& e : a.list) {
            auto it = vars_.find(e->name);
            if (it != vars_.end())
                kept[it->first] = it->second;
        }
        vars_ = std::move(kept);
        frames_.back().saves.push_back(std::move(s));
        return;
    }
    NewVar(a.e->name);
}

void Interp::DoDoArgument(const CmdArg& a) {
    if (a.post && !IsTrue(Eval(*a.post)))
        return;
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::Do, Eval(*a.e).s))
            DoDoArgument(inner);
        return;
    }
    const Expr& e = *a.e;
    switch (e.k) {
    case Ek::Extrinsic:
        EvalCall(e, false);
        return;
    case Ek::Member:
        EvalMember(e, false);
        return;
    case Ek::ClassMethod: {
        CallArgs args = EvalArgs(e.args);
        rt_.objects->ClassMethod(*this, e.routine, e.name, args, false);
        return;
    }
    case Ek::ThisMember: {
        CallArgs args = EvalArgs(e.args);
        // A null argument list tells the host that no parentheses were written, so ..name and
        // ..name() can be told apart.
        rt_.objects->ThisMember(*this, e.name, e.subs ? &args : nullptr, false);
        return;
    }
    case Ek::Func:
        Eval(e);
        return;
    default:
        Throw(kErrSyntax);
    }
}

void Interp::DoWrite(const CmdArg& a) {
    switch (a.op) {
    case 'f':
        for (char c : a.e->lit.s)
            Write(c == '!' ? "\r\n" : "\r\f");
        return;
    case '?': {
        long long col = ToInt(Eval(*a.e));
        // Pads up to the column and does not move back: at column 3, ?10 writes 7 spaces and ?2
        // writes nothing. One argument writes at most 1000 spaces.
        if (col > x_)
            Write(std::string(static_cast<std::size_t>(std::min<long long>(col - x_, 1000)), ' '));
        return;
    }
    case '*': {
        long long code = ToInt(Eval(*a.e));
        if (code >= 0 && code <= 255)
            Write(std::string(1, static_cast<char>(code)));
        return;
    }
    default:
        Write(Eval(*a.e).s);
    }
}

void Interp::DoLock(const Cmd& c) {
    if (c.args.empty()) {
        rt_.locks.ReleaseAll(job_);
        return;
    }
    for (const CmdArg& a : c.args)
        DoLockArgument(a);
}

void Interp::DoLockArgument(const CmdArg& a) {
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::Lock, Eval(*a.e).s))
            DoLockArgument(inner);
        return;
    }
    std::vector<LockKey> keys;
    // The whole list is resolved before a lock is touched, so an error in a subscript leaves the
    // held locks as they were. The keys are then asked for in a single Acquire.
    for (const ExprP& e : a.list)
        keys.push_back(LockKeyOf(Resolve(*e)));
    if (a.op == '-') {
        for (const LockKey& k : keys)
            rt_.locks.Release(job_, k);
        return;
    }
    std::optional<double> timeout;
    if (a.e2)
        timeout = std::clamp(ToDouble(Eval(*a.e2)), 0.0, 1e7);
    // A LOCK without a sign drops what the job holds before it waits, so after a timeout the
    // earlier locks are gone as well. With "+" they are kept.
    if (a.op != '+')
        rt_.locks.ReleaseAll(job_);
    // Waits go in slices, so a client that goes away ends the wait.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long long>(timeout.value_or(0) * 1000));
    for (;;) {
        double slice = 0.5;
        // A timeout of 1.2 gives waits of up to 0.5, 0.5 and 0.2 seconds. A timeout of 0 still
        // makes one attempt, without waiting.
        if (timeout) {
            double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            slice = std::clamp(left, 0.0, 0.5);
        }
        if (rt_.locks.Acquire(job_, keys, slice, &cancelled_)) {
            // $TEST reports the outcome just for a LOCK with a timeout; without one it keeps its
            // value and the wait goes on until the lock is had or the job is interrupted.
            if (timeout)
                test_ = true;
            return;
        }
        if (timeout && std::chrono::steady_clock::now() >= deadline) {
            test_ = false;
            return;
        }
        CheckAlive();
    }
}

void Interp::DoXecute(const CmdArg& a) {
    if (a.post && !IsTrue(Eval(*a.post)))
        return;
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::Xecute, Eval(*a.e).s))
            DoXecute(inner);
        return;
    }
    std::string text = Eval(*a.e).s;
    std::shared_ptr<Routine> r = ParseCached(text);
    // The frame gives NEW in the text a scope that ends with it, and keeps the caller's routine so
    // that its labels can be called.
    PushFrame(false, frames_.back().routine);
    Result ignored;
    {
        StateGuard position(*this);
        // The position moves to the text itself, so an argumentless DO in it looks for dotted
        // lines there and not in the calling routine.
        curRoutine_ = r;
        curLine_ = 0;
        curLevel_ = 0;
        RunCmds(r->lines[0].cmds, 0, r->lines[0].cmds.size(), ignored);
    }
    PopFrame();
}

void Interp::DoMerge(const CmdArg& a) {
    if (a.indirect) {
        Nest nest(nesting_);
        for (const CmdArg& inner : ParseArguments(Ck::Merge, Eval(*a.e).s))
            DoMerge(inner);
        return;
    }
    Ref dst = Resolve(*a.e);
    Ref src = Resolve(*a.e2);
    CheckSubscripts(dst.path);
    CheckSubscripts(src.path);
    // The source is copied before the destination is touched, so merging a tree into its own
    // branch, as in a(1)=a, does not walk nodes it is adding.
    Node copy;
    if (src.global) {
        copy = rt_.store.Copy(src.ns, src.name, src.path);
    } else {
        auto it = vars_.find(src.name);
        if (it != vars_.end() && it->second)
            if (const Node* n = TreeFind(*it->second, src.path))
                copy = *n;
    }
    // With nothing to copy the destination is not created, and what it already holds stays.
    if (copy.Empty())
        return;
    if (dst.global) {
        rt_.store.MergeIn(dst.ns, dst.name, dst.path, copy);
    } else {
        TreeMerge(TreeEnsure(*LocalRoot(dst.name, true), dst.path), copy);
    }
}

// ---- expressions ----

CallArgs Interp::EvalArgs(const std::vector<ExprP>& args) {
    CallArgs out;
    out.reserve(args.size());
    for (const ExprP& e : args) {
        CallArg a;
        if (e->k == Ek::Omitted) {
            a.kind = CallArg::Omitted;
        } else if (e->k == Ek::ByRef) {
            a.kind = CallArg::ByRef;
            // Created if missing, so the callee has a node to fill and the caller finds the result
            // under its own name.
            a.ref = LocalRoot(e->name, true);
        } else {
            a.kind = CallArg::ByValue;
            a.value = Eval(*e);
        }
        out.push_back(std::move(a));
    }
    return out;
}

Value Interp::EvalCall(const Expr& e, bool wantValue) {
    CallArgs args = EvalArgs(e.args);
    return Call(e.name, e.routine, args, wantValue);
}

Value Interp::EvalMember(const Expr& e, bool wantValue) {
    // x.p.q... nests to the left as deep as the text is long: walked in a loop, not by recursion.
    std::vector<const Expr*> chain;
    const Expr* base = &e;
    // For x.p.q the chain collects q, then p, and stops at x. Going through it backwards applies p
    // first and q to its result.
    for (; base->k == Ek::Member; base = base->a.get())
        chain.push_back(base);
    Value obj = Eval(*base);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Expr& m = **it;
        if (m.subs) {
            CallArgs args = EvalArgs(m.args);
            // Inner calls must give a value, as the next member is applied to it. The caller's
            // wish counts just for the last one.
            obj = rt_.objects->Method(*this, obj, m.name, args, &m == &e ? wantValue : true);
        } else {
            obj = rt_.objects->GetProperty(*this, obj, m.name);
        }
    }
    return obj;
}

Value Interp::Eval(const Expr& e) {
    switch (e.k) {
    case Ek::Lit:
        return e.lit;
    case Ek::Local:
    case Ek::Global:
        return GetOrUndefined(Resolve(e));
    case Ek::Indirect: {
        // With added subscripts the text has to be a reference. Otherwise it is parsed as a full
        // expression, so @x works with x holding "a+1".
        if (e.subs)
            return GetOrUndefined(Resolve(e));
        Nest nest(nesting_);
        std::string text = Eval(*e.a).s;
        std::shared_ptr<Expr> inner;
        auto it = exprCache_.find(text);
        if (it != exprCache_.end()) {
            inner = it->second;
        } else {
            inner = std::shared_ptr<Expr>(ParseExpression(text).release());
            if (exprCache_.size() > kCacheLimit)
                exprCache_.clear();
            exprCache_[text] = inner;
        }
        return Eval(*inner);
    }
    case Ek::Unary: {
        Value v = Eval(*e.a);
        switch (e.op) {
        case Op::Not:
            return Bool(!IsTrue(v));
        case Op::Minus:
            return Negate(v);
        default:
            return v.num ? v : NumValue(v.s);
        }
    }
    case Ek::Binary:
    case Ek::Pattern:
        return EvalBinary(e);
    case Ek::Func:
        return EvalFunc(e);
    case Ek::SpecVar:
        return EvalSpecial(e);
    case Ek::Extrinsic:
        return EvalCall(e, true);
    case Ek::ClassMethod: {
        CallArgs args = EvalArgs(e.args);
        return rt_.objects->ClassMethod(*this, e.routine, e.name, args, true);
    }
    case Ek::Member:
        return EvalMember(e, true);
    case Ek::ThisMember: {
        CallArgs args = EvalArgs(e.args);
        return rt_.objects->ThisMember(*this, e.name, e.subs ? &args : nullptr, true);
    }
    case Ek::Select:
        // Arguments come in pairs of condition and value. Evaluation stops at the first true
        // condition, so later pairs have no effect; if none is true it is an error.
        for (std::size_t i = 0; i + 1 < e.args.size(); i += 2)
            if (IsTrue(Eval(*e.args[i])))
                return Eval(*e.args[i + 1]);
        Throw(kErrSelect);
    case Ek::Case: {
        Value subject = Eval(*e.a);
        // Compared as strings, so a subject of 1 does not match "01".
        for (std::size_t i = 0; i + 1 < e.args.size(); i += 2)
            if (Eval(*e.args[i]).s == subject.s)
                return Eval(*e.args[i + 1]);
        if (e.b)
            return Eval(*e.b);
        Throw(kErrIllegalValue);
    }
    case Ek::ByRef:
    case Ek::Omitted:
        Throw(kErrSyntax);
    }
    Throw(kErrSyntax);
}

Value Interp::EvalBinary(const Expr& e) {
    // a+b+c... nests to the left as deep as the text is long: walked in a loop, not by recursion.
    std::vector<const Expr*> chain;
    const Expr* first = &e;
    // Patterns are links of the same chain, since they too take the result so far as their left
    // side. For a+b+c the chain holds the last operation first, so it is run from the back.
    for (; first->k == Ek::Binary || first->k == Ek::Pattern; first = first->a.get())
        chain.push_back(first);
    Value v = Eval(*first);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Expr& x = **it;
        if (x.k == Ek::Pattern) {
            const bool m = MatchPattern(v.s, x.b ? Eval(*x.b).s : x.name);
            v = Bool(x.negate ? !m : m);
        } else {
            // The right side is evaluated before Operate sees the operator, so And and Or do not
            // skip it when the left side already decides.
            v = Operate(x, v, Eval(*x.b));
        }
    }
    return v;
}

Value Interp::Operate(const Expr& e, const Value& a, const Value& b) {
    bool r;
    switch (e.op) {
    case Op::Concat: {
        if (a.s.size() + b.s.size() > kMaxString)
            Throw(kErrMaxString);
        return Value(a.s + b.s);
    }
    case Op::Add:
        return Add(a, b);
    case Op::Sub:
        return Sub(a, b);
    case Op::Mul:
        return Mul(a, b);
    case Op::Div:
        return Div(a, b);
    case Op::IntDiv:
        return IntDiv(a, b);
    case Op::Mod:
        return Mod(a, b);
    case Op::Pow:
        return Pow(a, b);
    case Op::Eq:
        r = a.s == b.s;
        break;
    case Op::Lt:
    case Op::Gt: {
        // Both sides are compared as numbers here, so "10" is greater than "9". Equality above
        // compares the strings as they are, and Follows below goes by character order, where "10"
        // does not follow "9".
        std::string x = a.num ? a.s : Canonic(a.s);
        std::string y = b.num ? b.s : Canonic(b.s);
        int c = CompareCanonic(x, y);
        r = e.op == Op::Lt ? c < 0 : c > 0;
        break;
    }
    case Op::Contains:
        r = a.s.find(b.s) != std::string::npos;
        break;
    case Op::Follows:
        r = a.s > b.s;
        break;
    case Op::SortsAfter:
        // The operands are swapped: a sorts after b when b is less than a in subscript order.
        r = SubLess()(SubKey::From(b), SubKey::From(a));
        break;
    case Op::And:
        r = IsTrue(a) && IsTrue(b);
        break;
    case Op::Or:
        r = IsTrue(a) || IsTrue(b);
        break;
    default:
        Throw(kErrSyntax);
    }
    // Negated operators reach this point as the plain one with a flag, so "not less" is computed
    // as less and then turned round.
    return Bool(e.negate ? !r : r);
}

} // namespace fenrik::emu
