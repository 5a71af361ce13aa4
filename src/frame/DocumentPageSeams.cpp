/*
 * Sorts the kind numbers of project-tree nodes into the new-item actions, several kinds sharing
 * one action.
 */
#include "frame/DocumentPageSeams.h"

namespace fenrik {

TProjectNewAction ProjectNewActionOf(int kind) {
    using A = TProjectNewAction;
    switch (kind) {
    case 1:
    case 3:
    case 7:
        return A::AddClasses;
    case 4:
    case 5:
    case 8:
    case 9:
        return A::NewPicture;
    case 6:
        return A::NewLocale;
    case 10:
        return A::NewString;
    case 11:
    case 12:
        return A::AddIncludeRoutines;
    case 13:
    case 14:
        return A::AddRoutines;
    case 15:
    case 16:
        return A::AddCSPFiles;
    case 17:
    case 18:
        return A::AddGlobals;
    // Kind 2 and everything outside 1 to 18 end here, including the -1 of no selected node.
    default:
        return A::None;
    }
}

} // namespace fenrik
