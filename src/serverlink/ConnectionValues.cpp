#include "serverlink/ConnectionValues.h"

#include "serverlink/DataModuleStrings.h"
#include "serverlink/Helpers.h"

namespace fenrik {
int PortOf(const TConnectionValues& values) {
    return ServerTextToIntDef(values.Port, text::kDefaultPort);
}

int TimeOutMinutesOf(const TConnectionValues& values) {
    return ServerTextToIntDef(values.TimeOut, text::kDefaultTimeOutMinutes);
}

} // namespace fenrik
