#pragma once
// While a request waits for the server's reply the window goes on: it repaints, and the gauge, the
// status texts and the wait cursor follow. Nothing else runs meanwhile, so the command under way
// stays the only one: the user's input waits in the window system's queue until the wait is over,
// timers and socket notifiers wait too (nothing sends a request of its own), and what is delivered
// anyway is held back here. The application object installs it for every connection.

class QEvent;
class QObject;

namespace fenrik {

void InstallServerWait();
void RemoveServerWait();

// What a request does after each stretch without a reply: lets the window catch up.
void RunServerWait();
// RunServerWait is running, here or further out.
bool InServerWait();

// Every event passes here first: true when it is kept from its receiver during a wait. Input and
// closing are dropped (a box opened during the wait still takes its own); a widget's focus is
// told, and item views repaint, once the wait is over: a command may be changing their models.
bool HoldDuringServerWait(QObject* receiver, QEvent* event);

} // namespace fenrik
