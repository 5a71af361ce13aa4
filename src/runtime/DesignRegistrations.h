#pragma once
// What the runtime's classes add to the designer: how its collection editors fill new items of the
// runtime's item classes. The main window runs it once before the designer is used.

namespace fenrik {

void RegisterRuntimeDesignEditors();

} // namespace fenrik
