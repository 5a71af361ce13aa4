/*
 * Holds one conversion function for the whole program, empty until one is installed.
 */
#include "classmodel/FormResource.h"

#include <utility>

namespace fenrik::classmodel {

namespace {

// Built on the first call, whatever the static initialisation order.
TFormResourceToText& Installed() {
    static TFormResourceToText convert;
    return convert;
}

} // namespace

void SetFormResourceToText(TFormResourceToText convert) {
    Installed() = std::move(convert);
}

const TFormResourceToText& FormResourceToText() {
    return Installed();
}

} // namespace fenrik::classmodel
