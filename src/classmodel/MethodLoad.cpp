#include "classmodel/CacheClass.h"

#include <stdexcept>

namespace fenrik {

// Reading a method's fields from the server comes with the class loader, which replaces this.
TCacheMethod& TCacheClass::LoadMethod(const std::string& var) {
    throw std::logic_error("TCacheClass::LoadMethod is not available yet (" + var + ")");
}

} // namespace fenrik
