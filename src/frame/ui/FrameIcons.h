#pragma once
// The frame's own toolbar pictures where the style has none that says what the button does:
// Compile, the filter boxes' button and "View 'Other'". Drawn, so they are sharp at any size.

#include <QIcon>

namespace fenrik {

// A page of code with a gear: the item is built on the server.
QIcon CompileIcon();
// A funnel.
QIcon FilterIcon();
// Two pages with an arrow between them: the routine's other form.
QIcon ViewOtherIcon();

} // namespace fenrik
