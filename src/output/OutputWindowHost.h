#pragma once
// What the output window needs of the main window beyond every feature's host: the frame keeps
// the output window's place and height, so showing it goes through the frame.

#include "frame/FeatureHost.h"

namespace fenrik {

class TOutputWindowHost : public virtual TFeatureHost {
public:
    // Shows or hides the output window below the editor; its last height is kept.
    virtual void ShowOutputWindow(bool visible) = 0;
};

} // namespace fenrik
