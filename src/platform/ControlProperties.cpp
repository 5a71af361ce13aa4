/*
 * Switches controls through Qt's property system, checking that a property is declared before
 * setting it.
 */
#include "platform/ControlProperties.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace fenrik {

namespace {
// Looks at declared properties, inherited ones included. The check matters because setProperty
// with an undeclared name would quietly add a dynamic property to the object instead of switching
// anything.
bool HasProperty(const QObject* object, const char* name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}
} // namespace

void SetControlsEnabled(std::initializer_list<QObject*> objects, bool value) {
    for (QObject* object : objects) {
        if (!object)
            continue;
        if (!HasProperty(object, "enabled"))
            return;
        object->setProperty("enabled", value);
    }
}

void SetControlsReadOnly(std::initializer_list<QObject*> objects, bool value) {
    for (QObject* object : objects) {
        if (!object)
            continue;
        if (HasProperty(object, "readOnly"))
            object->setProperty("readOnly", value);
        else if (HasProperty(object, "enabled"))
            object->setProperty("enabled", !value);
    }
}

} // namespace fenrik
