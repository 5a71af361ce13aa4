#pragma once
// Runs parsed ObjectScript for one server job: its local variables, frames, namespace, $TEST,
// output and locks, over the store shared by every job.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/Ast.h"
#include "emulator/Locks.h"
#include "emulator/Store.h"

namespace fenrik::emu {

class Interp;

// One argument of a call: a value, a variable passed by reference (.name), or nothing.
struct CallArg {
    enum Kind { Omitted, ByValue, ByRef } kind = Omitted;
    Value value;
    std::shared_ptr<Node> ref;

    bool Present() const { return kind == ByValue || (kind == ByRef && ref && ref->has); }
    Value Get() const { return kind == ByRef ? (ref && ref->has ? ref->v : Value{}) : value; }
    void Set(const Value& v) const {
        if (kind == ByRef && ref) {
            ref->has = true;
            ref->v = v;
        }
    }
};
using CallArgs = std::vector<CallArg>;

// $HOROLOG of the local clock: "days,seconds".
std::string Horolog();

// A label implemented in C++: the listener's own labels, the product's routines.
using NativeLabel = std::function<Value(Interp&, CallArgs&)>;

// Objects and classes are provided from outside the language core. The default answers
// "<CLASS DOES NOT EXIST>" and "<INVALID OREF>".
class ObjectHost {
public:
    virtual ~ObjectHost() = default;
    virtual Value ClassMethod(Interp& in, const std::string& cls, const std::string& method, CallArgs& args,
                              bool wantValue);
    virtual Value GetProperty(Interp& in, const Value& oref, const std::string& prop);
    virtual void SetProperty(Interp& in, const Value& oref, const std::string& prop, const Value& v);
    virtual Value Method(Interp& in, const Value& oref, const std::string& method, CallArgs& args,
                         bool wantValue);
    // $ZOBJREF, $ISOBJECT, $CLASSNAME, $METHOD, $PROPERTY, $CLASSMETHOD and their $ZOBJ forms.
    virtual Value Function(Interp& in, const std::string& name, CallArgs& args);
    // ..name inside a class method.
    virtual Value ThisMember(Interp& in, const std::string& name, CallArgs* args, bool wantValue);
    virtual void SessionEnded(Interp& in);
};

// What every job shares: the store, the lock table, the labels written in C++ and the object host.
struct Runtime {
    explicit Runtime(std::vector<std::string> namespaces) : store(std::move(namespaces)) {}

    GlobalStore store;
    LockTable locks;
    std::map<std::string, std::map<std::string, NativeLabel>> natives; // routine -> label -> code
    std::shared_ptr<ObjectHost> objects = std::make_shared<ObjectHost>();
    std::string hostName = "localhost";
    std::string version = "Cache for UNIX (Linux x86-64) 5.0.21 (Build 6408) Emulated";
    // Stored routine text by name for the namespace; the default reads ^ROUTINE(name,0,i), then ^rMAC.
    std::function<std::optional<std::string>(Interp&, const std::string& ns, const std::string& routine)>
        routineText;

    void AddNative(const std::string& routine, const std::string& label, NativeLabel fn) {
        natives[routine][label] = std::move(fn);
    }
};

// Sends frames to the client in the middle of a request (group rows, callbacks).
class ClientChannel {
public:
    virtual ~ClientChannel() = default;
    virtual void SendGroup(const std::string& data) = 0;
    // Sends "<CALLBACK>" with the command and returns the client's answer.
    virtual std::string Callback(const std::string& command) = 0;
    // False once the client has gone: a running request then stops.
    virtual bool Alive() { return true; }
};

class Interp {
public:
    Interp(Runtime& rt, int job, std::string ns);
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    // The request kinds of the wire protocol. Errors come out as ServerError.
    Value Evaluate(std::string_view expression);
    void Execute(std::string_view commands);
    void SetVariable(std::string_view name, const Value& v);
    void KillVariable(std::string_view name);

    // Runs routine text (labels, formal lists) from the given label as an extrinsic function.
    Value RunText(const std::string& routineName, const std::string& text, const std::string& label,
                  CallArgs& args);
    // Calls label^routine (native or stored text); routine empty: the current routine.
    Value Call(const std::string& label, const std::string& routine, CallArgs& args, bool wantValue);

    Runtime& Rt() { return rt_; }
    int Job() const { return job_; }
    const std::string& Namespace() const { return ns_; }
    void SwitchNamespace(const std::string& ns);
    bool Test() const { return test_; }
    std::string& Output() { return out_; }
    void Write(const std::string& s);
    const std::string& UserName() const { return user_; }
    void SetUserName(std::string u) { user_ = std::move(u); }
    // Set while a request can send group rows and callbacks.
    ClientChannel* Channel() const { return channel_; }
    void SetChannel(ClientChannel* c) { channel_ = c; }
    std::atomic<bool>& Cancelled() { return cancelled_; }
    bool Halted() const { return halted_; }

    // Local variables, for the labels written in C++.
    std::shared_ptr<Node> LocalRoot(const std::string& name, bool create);
    // Server events this job receives as pushes (SubsMsgs^%ZQORLS).
    void Subscribe(const std::string& event, bool on);
    bool Subscribed(const std::string& event) const;
    // State that the object host keeps per job.
    std::shared_ptr<void>& HostState() { return hostState_; }
    // Puts the request-level frame back after an error in a deeper frame.
    void Unwind();
    // Every loop turn and command, in interpreted code and in the loops of labels written in C++:
    // raises <INTERRUPT> once the request is cancelled or (checked every few thousand turns) its
    // client has gone, so a dropped job stops.
    void Tick();

private:
    enum class Flow { Normal, SkipLine, Quit, Continue };
    struct Save {
        bool all = false; // the whole table (argumentless and exclusive NEW)
        std::string name;
        std::shared_ptr<Node> node;
        std::map<std::string, std::shared_ptr<Node>> vars;
    };
    struct Frame {
        std::vector<Save> saves;
        bool restoreTest = false;
        bool test = false;
        std::shared_ptr<Routine> routine;
    };
    struct Ref { // a resolved variable reference
        bool global = false;
        std::string ns;
        std::string name;
        Path path;
    };

    // commands
    using Result = std::optional<Value>;
    Flow RunLines(const std::shared_ptr<Routine>& r, std::size_t start, int level, Result& result);
    Flow RunCmds(const std::vector<Cmd>& cmds, std::size_t from, std::size_t to, Result& result);
    Flow RunCmd(const std::vector<Cmd>& cmds, std::size_t& i, std::size_t to, Result& result);
    // A loop body's flow: true when the loop goes on.
    bool LoopGoesOn(Flow f, Result& result, Flow& out);
    void DoSet(const CmdArg& a);
    void DoKill(const CmdArg& a);
    void DoNew(const CmdArg& a);
    void DoWrite(const CmdArg& a);
    void DoLock(const Cmd& c);
    void DoLockArgument(const CmdArg& a);
    void DoMerge(const CmdArg& a);
    void DoXecute(const CmdArg& a);
    Flow DoFor(const Cmd& c, const std::vector<Cmd>& cmds, std::size_t i, std::size_t to, Result& result);
    void DoDoArgument(const CmdArg& a);
    void Assign(const Expr& target, const Value& v);

    // expressions
    Value Eval(const Expr& e);
    Value EvalBinary(const Expr& e);
    Value Operate(const Expr& e, const Value& a, const Value& b); // the operator of a binary node
    Value EvalFunc(const Expr& e);
    Value EvalSpecial(const Expr& e);
    Value EvalCall(const Expr& e, bool wantValue);
    Value EvalMember(const Expr& e, bool wantValue);
    CallArgs EvalArgs(const std::vector<ExprP>& args);
    Ref Resolve(const Expr& e);
    std::optional<Value> Read(const Ref& r);
    int DataOf(const Ref& r);
    void Write(const Ref& r, const Value& v);
    void Kill(const Ref& r);
    std::string Order(const Ref& r, int dir);
    std::string NameOf(const Ref& r);
    Value GetOrUndefined(const Ref& r);
    LockKey LockKeyOf(const Ref& r);

    std::shared_ptr<Routine> LoadRoutine(const std::string& name);
    std::shared_ptr<Routine> ParseCached(std::string_view text); // a command line, parsed once per job
    void PushFrame(bool restoreTest, std::shared_ptr<Routine> routine);
    void PopFrame();
    void NewVar(const std::string& name);
    Value CallRoutine(const std::shared_ptr<Routine>& r, const std::string& label, CallArgs& args,
                      bool wantValue);

    Runtime& rt_;
    int job_;
    std::string ns_;
    std::string user_;
    bool test_ = false;
    bool halted_ = false;
    int x_ = 0, y_ = 0;
    std::string out_;
    std::map<std::string, std::shared_ptr<Node>> vars_;
    std::vector<Frame> frames_;
    ClientChannel* channel_ = nullptr;
    std::atomic<bool> cancelled_{false};
    std::shared_ptr<void> hostState_;
    mutable std::mutex subMutex_;
    std::vector<std::string> subscriptions_;
    std::map<std::string, std::pair<std::string, std::shared_ptr<Routine>>> routineCache_;
    std::map<std::string, std::shared_ptr<Routine>> lineCache_;
    std::map<std::string, std::shared_ptr<Expr>> exprCache_;
    std::shared_ptr<Routine> curRoutine_;
    std::size_t curLine_ = 0;
    int curLevel_ = 0;
    int requestDepth_ = 0; // requests run by labels written in C++ nest
    unsigned steps_ = 0;
    int nesting_ = 0; // indirection inside indirection
    struct Nest;
    class StateGuard;
    void CheckAlive();

    // The "$" functions (Builtins.cpp).
    struct FuncCall;
};

} // namespace fenrik::emu
