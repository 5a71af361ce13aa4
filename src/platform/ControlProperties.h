#pragma once
// Switching controls by the names of their properties, so that code without widgets can switch
// any control that has them.

#include <initializer_list>

class QObject;

namespace fenrik {

// Sets the "enabled" property of each object; null entries are skipped; stops at the first
// object without such a property.
void SetControlsEnabled(std::initializer_list<QObject*> objects, bool value);
// Sets "readOnly" where the object has it, otherwise "enabled" to the opposite.
void SetControlsReadOnly(std::initializer_list<QObject*> objects, bool value);

} // namespace fenrik
