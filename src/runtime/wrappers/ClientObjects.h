#pragma once
// The identities of the objects the client object protocol names. Everything that travels as an
// object (a wrapper's Sender, an object argument, the back reference in a component's Tag) is an
// integer id handed out here, never a memory address: an id that names no live object, because
// the object was freed or the number was never handed out, simply finds nothing.
//
// Ids count up from 1 and are never reused, so a freed object's id cannot come to name another.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fenrik {

class TMComponent;

class TClientObjects {
public:
    // The object's id, handed out on first use; 0 for no object.
    static std::int64_t IdOf(QObject* object);
    // The live object of the id; nullptr for 0, unknown and freed ids.
    static QObject* Find(std::int64_t id);
    template <typename T> static T* FindAs(std::int64_t id) { return qobject_cast<T*>(Find(id)); }
    // Number of live objects that have an id.
    static std::size_t Count();
};

// The back reference a wrapped component carries: the id of its wrapper in the "Tag" property.
void SetWrapperTag(QObject* component, TMComponent* wrapper);
// The wrapper the component's Tag names; none for no component and a Tag that names no wrapper.
TMComponent* TagWrapper(const QObject* component);
// The Oref of the component's wrapper; empty for no component, a Tag of 0 and a Tag that names
// no wrapper.
std::string WrapperOref(const QObject* component);

// The wrapper classes a host may create by class name.
using TWrapperCreator = std::function<TMComponent*(QObject* owner)>;

class TWrapperClasses {
public:
    static void Register(const std::string& className, TWrapperCreator creator);
    // A new wrapper of the class, constructed and hooked; nullptr for an unknown class name.
    static TMComponent* Create(const std::string& className, QObject* owner);
    // The names registered, in order of registration.
    static std::vector<std::string> Names();
};

// Registers the wrapper classes of this folder (the string list). The drawing wrappers register
// theirs, and these, with RegisterWrapperClasses.
void RegisterCoreWrapperClasses();

} // namespace fenrik
