#pragma once
// Where the main window frame meets the features that fill it (class tree and editor, designer,
// routine and CSP editors, project, output window). The window owns one object per feature and
// calls it at the points below; the feature calls the window through its host (FeatureHost.h).

#include "frame/CommandState.h"

#include <string>
#include <vector>

namespace fenrik {

// A part of the window that may hold unsaved work. Closing the window (or reconnecting) first
// asks every participant; only when nobody cancelled do they act on the answers.
class TCloseParticipant {
public:
    virtual ~TCloseParticipant() = default;
    // Asks the participant's questions and keeps the answers; false when the user cancelled.
    virtual bool AskToClose() = 0;
    // Carries out the kept answers (save, discard, release locks, close tabs).
    virtual void CarryOutClose() = 0;
    // The close did not happen: forget the answers, change nothing.
    virtual void ForgetClose() {}
};

// Asks all, in order; on a Cancel every participant asked so far forgets its answers and the
// answer is false. Otherwise all carry out their answers and the answer is true.
bool QueryCloseAll(const std::vector<TCloseParticipant*>& participants);

// The frame's calls into a feature.
class TFrameFeature {
public:
    virtual ~TFrameFeature() = default;
    // The part of closing that belongs to the feature, or none.
    virtual TCloseParticipant* CloseParticipant() { return nullptr; }
    // Showing the window: the feature reads its settings and fills itself for the start class.
    virtual void FrameShown() {}
    // Before the connection is replaced: apply pending page edits, reset views.
    virtual void BeforeReconnect() {}
    // After a reconnect: rebuild from the new connection.
    virtual void Reconnected() {}
    // Class names the class filter presets are made from.
    virtual std::vector<std::string> LoadedClassNames() const { return {}; }
    // Closing has been agreed: the feature writes its settings.
    virtual void WriteSettings() {}
    // The application became active again: re-check the open documents against the server.
    virtual void ApplicationActivated() {}
    // The class (and member text, empty for the class itself) of the selected class-tree node.
    virtual bool SelectedClassNode(std::string& /*className*/, std::string& /*member*/) const {
        return false;
    }
    // The fields of the commands' window state that the feature knows; the frame fills the rest
    // (the pages shown) first.
    virtual void FillCommandWindowState(TCommandWindowState& /*state*/) const {}
    // The class being edited changed (the host's CurrentClassName).
    virtual void CurrentClassChanged() {}
};

} // namespace fenrik
