#pragma once
// Event-handler methods of a form class: the code template a handler is written with, the header
// that follows the event's current signature, and the state that decides whether a handler
// survives a save.
//
// A handler's parameters travel as one $LIST in Args; its first line names them, so a handler can
// be recognised as compatible with an event. The user's code stands between the start marker and
// the end marker; an older spelling of the start marker is still recognised.

#include "classmodel/ClassMembers.h"
#include "designer/ComponentMetadata.h"

#include <string>

namespace fenrik {

class TCacheClass;
class TStreamRegistry;

// What the pack asks about a handler before a save.
enum THandlerState : int {
    hsEmpty = 0,   // the method exists and its user code is empty
    hsMissing = 1, // the class has no method of that name
    hsKept = 2,    // anything else, also a method without markers
};

// The event's parameter names joined by ",".
std::string EventParamNames(const TTypeInfo& event);

// Index of the start marker (either spelling, any case, a whole line); -1 when there is none.
int FindUserCodeStart(const TCodeLines& code);
// Index of the end marker (any case, a whole line); -1 when there is none.
int FindUserCodeEnd(const TCodeLines& code);

// Inserts the header for the event at the top of code: the Args format line, the NEW line (with
// parameters), one SET line a parameter and the start marker. Returns the name list. A parameter
// whose type is TObject or a class registered for streaming is taken as an object reference.
std::string WriteEventMethodHeader(const TTypeInfo& event, TCodeLines& code, const TStreamRegistry& registry);

// Writes the header again for the event's current signature: the lines up to and including the
// start marker are replaced. A method without a start marker is left alone (false).
bool RewriteEventMethodHeader(TCacheMethod& method, const TTypeInfo& event, const TStreamRegistry& registry);

// Takes the class's method of that name or adds it, and writes the handler template: for a web form
// class "args..." with two blank lines as a class method, otherwise "Args:%String" with the header,
// the end marker, the line that hands the parameters back and the quit. Nothing is asked of the
// server: whether the class is a web form is the model's answer.
TCacheMethod& CreateEventMethod(TCacheClass& cls, const std::string& name, const TTypeInfo& event,
                                const TStreamRegistry& registry);

// The handler state of a method of the class (looked up in the model only).
THandlerState EventMethodState(const TCacheClass& cls, const std::string& name);
THandlerState EventMethodState(const TCacheMethod& method);

// Both markers are there and nothing but blank lines stands between them. The code editor offers
// an empty handler a blank line to type on: left as it is, the handler is still empty.
bool HasNoUserCode(const TCacheMethod& method);

// A method written for this event: formal spec "Args:%String", no return type, and the first code
// line naming the event's parameters.
bool IsCompatibleEventMethod(const TCacheMethod& method, const TTypeInfo& event);

} // namespace fenrik
