/*
 * Two process-wide tables, each reached through an accessor function, back the static classes
 * here. One maps ids to objects and drops an entry when its object is destroyed; the other lists
 * wrapper creators by class name. A component's tag holds a wrapper's id, so going from component
 * to wrapper to Oref always passes through the id table and its type check.
 */
#include "runtime/wrappers/ClientObjects.h"

#include "runtime/wrappers/ClientComponent.h"

#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace fenrik {

namespace {

// The id rides on the object itself, so it goes with the object; the map finds the object again.
constexpr char kIdProperty[] = "fenrikClientId";
constexpr char kTagProperty[] = "Tag";

struct TRegistry {
    // The last id handed out; IdOf increments it first, so the first object gets 1 and 0 stays
    // free to mean no object.
    std::int64_t next = 0;
    std::unordered_map<std::int64_t, QPointer<QObject>> objects;
};

// Never freed: objects that outlive the program's statics still unregister on their way out.
TRegistry& Registry() {
    static auto* registry = new TRegistry;
    return *registry;
}

struct TClassEntry {
    std::string name;
    TWrapperCreator creator;
};

std::vector<TClassEntry>& Classes() {
    static std::vector<TClassEntry> classes;
    return classes;
}

} // namespace

std::int64_t TClientObjects::IdOf(QObject* object) {
    if (!object)
        return 0;
    // An id already on the object ends the call here, so repeated calls give the same number and
    // connect the cleanup below once.
    const QVariant known = object->property(kIdProperty);
    if (known.isValid())
        return known.toLongLong();
    TRegistry& r = Registry();
    const std::int64_t id = ++r.next;
    object->setProperty(kIdProperty, QVariant::fromValue<qlonglong>(id));
    r.objects.emplace(id, object);
    // The lambda captures the id and not the pointer, because the object is already being torn
    // down when destroyed is emitted.
    QObject::connect(object, &QObject::destroyed, [id] { Registry().objects.erase(id); });
    return id;
}

QObject* TClientObjects::Find(std::int64_t id) {
    if (id <= 0)
        return nullptr;
    TRegistry& r = Registry();
    auto it = r.objects.find(id);
    return it == r.objects.end() ? nullptr : it->second.data();
}

std::size_t TClientObjects::Count() {
    return Registry().objects.size();
}

void SetWrapperTag(QObject* component, TMComponent* wrapper) {
    // A null wrapper has id 0, so passing one clears the back reference.
    if (component)
        component->setProperty(kTagProperty, QVariant::fromValue<qlonglong>(TClientObjects::IdOf(wrapper)));
}

TMComponent* TagWrapper(const QObject* component) {
    // A component without a tag yields an invalid QVariant, which reads as 0 and finds nothing.
    return component ? TClientObjects::FindAs<TMComponent>(component->property(kTagProperty).toLongLong())
                     : nullptr;
}

std::string WrapperOref(const QObject* component) {
    const TMComponent* wrapper = TagWrapper(component);
    return wrapper ? wrapper->Oref() : std::string{};
}

void TWrapperClasses::Register(const std::string& className, TWrapperCreator creator) {
    auto& classes = Classes();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const TClassEntry& e) { return e.name == className; });
    // Registering a name again swaps the creator in place, so the name stays unique and keeps its
    // position in Names.
    if (it != classes.end())
        it->creator = std::move(creator);
    else
        classes.push_back({className, std::move(creator)});
}

TMComponent* TWrapperClasses::Create(const std::string& className, QObject* owner) {
    for (const TClassEntry& e : Classes())
        if (e.name == className)
            return e.creator(owner);
    return nullptr;
}

std::vector<std::string> TWrapperClasses::Names() {
    std::vector<std::string> names;
    for (const TClassEntry& e : Classes())
        names.push_back(e.name);
    return names;
}

} // namespace fenrik
