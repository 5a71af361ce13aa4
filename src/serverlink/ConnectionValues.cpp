/*
 * Reads the typed port and time-out as whole numbers, quietly using a default when the text is
 * unusable.
 */
#include "serverlink/ConnectionValues.h"

#include "platform/TextConvert.h"
#include "serverlink/DataModuleStrings.h"

namespace fenrik {
int PortOf(const TConnectionValues& values) {
    return ServerTextToIntDef(values.Port, text::kDefaultPort);
}

int TimeOutMinutesOf(const TConnectionValues& values) {
    return ServerTextToIntDef(values.TimeOut, text::kDefaultTimeOutMinutes);
}

} // namespace fenrik
