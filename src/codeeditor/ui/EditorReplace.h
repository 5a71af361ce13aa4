#pragma once
// Replace in one code editor: the occurrences between two offsets of its text (lines joined with
// CR LF), visited in the order of the search; while a question is given each is selected and asked
// about, and those left once nobody asks are replaced together. Text a replacement inserts is never
// searched again, so a Replace All ends after as many replacements as there were occurrences at its
// start. One undo step for the whole run.

#include "codeeditor/TextSearch.h"
#include "platform/UserDialogs.h"

#include <functional>

namespace fenrik {

class TSynEdit;

struct TReplaceRun {
    QString Pattern;
    QString Replacement;
    bool WholeWords = false;
    bool CaseSensitive = false;
    bool Backward = false;
};

// Asked with the occurrence selected: Yes, No (skip it), Cancel or Yes to All (no more questions).
using TReplaceQuestion = std::function<TModalResult()>;

// The number of occurrences found (0: none); cancelled tells whether the question stopped it.
int ReplaceInSynEdit(TSynEdit& editor, const TReplaceRun& run, int begin, int end, bool all,
                     const TReplaceQuestion& ask, bool& cancelled);

} // namespace fenrik
