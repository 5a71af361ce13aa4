#pragma once
// Objects of the emulated server: references "n@Class" per job, class methods by class name,
// properties and methods of instances, and the general-purpose classes (streams, lists, arrays,
// statuses) the dictionary and the system classes are built from.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Interpreter.h"

namespace fenrik::emu {

class ClassHost;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual std::string ClassName() const = 0;
    // Unknown names raise <PROPERTY DOES NOT EXIST> and <METHOD DOES NOT EXIST>.
    virtual Value Get(Interp& in, ClassHost& host, const std::string& prop);
    virtual void Set(Interp& in, ClassHost& host, const std::string& prop, const Value& v);
    virtual Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args);
};
using ObjectP = std::shared_ptr<Object>;

// A class method: args as given; the result is ignored by DO.
using ClassMethodFn = std::function<Value(Interp&, ClassHost&, CallArgs&)>;

class ClassHost : public ObjectHost {
public:
    // "%File" is "%Library.File", "Person" is "User.Person", "$system.Status" arrives as
    // "%SYSTEM.Status"; other names stay.
    static std::string FullClassName(const std::string& name);

    void AddClassMethod(const std::string& cls, const std::string& method, ClassMethodFn fn);
    // A fallback for classes without registered methods (classes defined in the dictionary).
    std::function<Value(Interp&, ClassHost&, const std::string& cls, const std::string& method, CallArgs&,
                        bool& handled)>
        fallback;

    // The job's reference to an object ("n@Class"); the same object keeps its number.
    Value Ref(Interp& in, const ObjectP& o);
    // The object of a reference; nullptr for "" and unknown numbers.
    ObjectP Find(Interp& in, const Value& oref);
    // A slot of the job's objects by a key of the caller's: %OpenId answers the object already
    // open, as the server does, so reopening the same class does not pile up objects.
    ObjectP& Named(Interp& in, const std::string& key);
    // As Find, raising <INVALID OREF> instead of answering nullptr.
    ObjectP Deref(Interp& in, const Value& oref);

    Value ClassMethod(Interp& in, const std::string& cls, const std::string& method, CallArgs& args,
                      bool wantValue) override;
    Value GetProperty(Interp& in, const Value& oref, const std::string& prop) override;
    void SetProperty(Interp& in, const Value& oref, const std::string& prop, const Value& v) override;
    Value Method(Interp& in, const Value& oref, const std::string& method, CallArgs& args,
                 bool wantValue) override;
    Value Function(Interp& in, const std::string& name, CallArgs& args) override;

private:
    std::map<std::string, std::map<std::string, ClassMethodFn>> classes_;
};

// ---- statuses ----

Value StatusOk();
Value StatusError(int code, const std::string& text);
bool StatusIsOk(const Value& sc);
// "ERROR #code: text" for each error of the status; none for success.
std::vector<std::string> StatusErrors(const Value& sc);
// The errors of the status, one a line; "" for success.
std::string StatusText(const Value& sc);

// ---- general-purpose objects ----

// A character stream: a buffer with a read position. Streams of the dictionary load their text on
// demand and write it back through the hooks.
class StreamObject : public Object {
public:
    static constexpr std::size_t kMaxRead = 32000;
    explicit StreamObject(std::string cls = "%Library.GlobalCharacterStream") : cls_(std::move(cls)) {}
    std::string ClassName() const override { return cls_; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override;
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override;

    std::function<std::string()> load; // text from the store, while the stream is unchanged
    bool changed = false;
    const std::string& Text();
    void SetText(std::string t) {
        text_ = std::move(t);
        changed = true;
        pos_ = 0;
    }

private:
    // Loads the text from the store while the stream is unchanged: again when asked, else once.
    void Refresh(bool again = false);
    bool loaded_ = false;
    std::string cls_;
    std::string text_;
    std::size_t pos_ = 0;
};

// %Library.ListOfDataTypes / ListOfObjects: positions 1..n.
class ListObject : public Object {
public:
    explicit ListObject(std::string cls = "%Library.ListOfDataTypes") : cls_(std::move(cls)) {}
    std::string ClassName() const override { return cls_; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override;
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override;
    std::vector<Value> items;

private:
    std::string cls_;
};

// %Library.ArrayOfDataTypes: values by key in subscript order.
class ArrayObject : public Object {
public:
    explicit ArrayObject(std::string cls = "%Library.ArrayOfDataTypes") : cls_(std::move(cls)) {}
    std::string ClassName() const override { return cls_; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override;
    Value Call(Interp& in, ClassHost& host, const std::string& method, CallArgs& args) override;
    Node items; // kids: key -> value

private:
    std::string cls_;
};

// A read-only record of properties (compiled members as the program looks them up).
class RecordObject : public Object {
public:
    explicit RecordObject(std::string cls) : cls_(std::move(cls)) {}
    std::string ClassName() const override { return cls_; }
    Value Get(Interp& in, ClassHost& host, const std::string& prop) override {
        auto it = props.find(prop);
        return it == props.end() ? Object::Get(in, host, prop) : it->second;
    }
    std::map<std::string, Value> props;

private:
    std::string cls_;
};

// Argument helpers for methods written in C++.
inline Value Arg(const CallArgs& a, std::size_t i, const Value& dflt = Value{}) {
    return i < a.size() && a[i].Present() ? a[i].Get() : dflt;
}

// Installs the general-purpose classes and $system.Status on the host.
void InstallObjectClasses(ClassHost& host);

} // namespace fenrik::emu
