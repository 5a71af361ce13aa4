/*
 * Closes in two passes, so that nothing is carried out before the last participant has agreed.
 */
#include "frame/FrameSeams.h"

namespace fenrik {

bool QueryCloseAll(const std::vector<TCloseParticipant*>& participants) {
    for (std::size_t i = 0; i < participants.size(); ++i) {
        if (!participants[i]->AskToClose()) {
            // Includes participant i, which cancelled but may hold answers already.
            for (std::size_t j = 0; j <= i; ++j)
                participants[j]->ForgetClose();
            return false;
        }
    }
    for (TCloseParticipant* participant : participants)
        participant->CarryOutClose();
    return true;
}

} // namespace fenrik
