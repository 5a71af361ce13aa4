/*
 * Supplies the default version lookup; the parsed number is not kept, so each call evaluates the
 * version expression again.
 */
#include "classmodel/ServerRequests.h"

#include "classmodel/ServerText.h"
#include "classmodel/Strings.h"

namespace fenrik {

int TServerRequests::GetServerVersion() {
    using namespace classmodel;
    std::string word = GetPiece(GetValue(str::ExprGetVersion), ' ', 3);
    return static_cast<int>(StrToIntDef(GetPiece(word, '.', 0), 4));
}

} // namespace fenrik
