#pragma once
// The failure of a request, connect or disconnect tried while its connection waits for a reply and
// runs the wait handler (Connection.h): work an event started there, never the user's (whose input
// waits), gets no turn this time.

#include "platform/Errors.h"

namespace fenrik {

class EReplyAwaited : public EMConnectError {
public:
    EReplyAwaited();
};

} // namespace fenrik
