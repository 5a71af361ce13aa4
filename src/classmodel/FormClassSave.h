#pragma once
// The main window's save of a class (TCacheClass::SaveFormClass, FormClassSave.cpp): the design
// into its methods, the class opened or created through the older class-definition interface, the
// header, methods and properties written as nodes of ^oddDEF, what the model no longer has
// removed, and the class's own edit lock released. These are the name rules it works by.

#include <string_view>

namespace fenrik::classmodel {

// The generated methods whose nodes the save kills before writing them again.
bool IsResetMethod(std::string_view name);

// "DesignDefinition" followed by a decimal number from 1: a continuation of a long design.
bool IsDesignContinuationName(std::string_view name);

} // namespace fenrik::classmodel
