#pragma once
// Completion and parameter hints of the code editors, apart from their widgets: what the list
// offers for the text before the caret, what the chosen item puts into the line, and what the hint
// shows while the caret stands in a call. Classes come from the host's catalogue, macros from the
// text and its include routines (kept until the editor loses the focus).

#include "codeeditor/MacroDictionary.h"
#include "codeeditor/NameChain.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fenrik {

class TCacheFuncInfo;
class TCodeAssistHost;
class TCodeBuffer;

enum class TCodeLanguage { ObjectScript, Basic, Other };

struct TCompletionResult {
    bool CanExecute = false;
    QStringList ItemList;
    QStringList InsertList;
    QString CurrentInput; // the text already typed, by which the list selects
};

struct TParamHintAnswer {
    bool ShowHint = false;
    QString Parametrs;
    QChar ParamSeparator = QLatin1Char(',');
    int HighLigthParam = 1;
};

class TCodeAssist {
public:
    TCodeAssist(TCodeAssistHost& host, TCacheFuncInfo& functions) : host_(host), functions_(functions) {}

    // The list for the text before the caret. methodCodeEditor tells the method code editor from the
    // routine editors. Errors of the class loader close the list quietly; errors reading include
    // routines are raised.
    TCompletionResult Execute(const TCodeBuffer& buffer, bool methodCodeEditor, TCodeLanguage language);
    // Puts the chosen item (its display text) into the caret line.
    static void CodeCompletion(TCodeBuffer& buffer, const QString& itemValue);

    // Building the hint remembers the callee and its "(" for following the caret.
    TParamHintAnswer GetParamHint(const TCodeBuffer& buffer, bool methodCodeEditor);
    TParamHintAnswer GetBasicParamHint(const TCodeBuffer& buffer, bool methodCodeEditor);
    // False hides the hint; otherwise highlight is the current parameter.
    bool GetParamHintChange(const TCodeBuffer& buffer, TCodeLanguage language, int& highlight) const;

    // The editor lost the focus: the next "$$$" reads the include routines again.
    void DropMacroDictionary() { macros_.reset(); }
    bool HasMacroDictionary() const { return macros_ != nullptr; }

    // Told before and after work that may wait for the server (include routines, class loads), so
    // the window can show the wait cursor.
    std::function<void(bool waiting)> OnWait;

    const QString& CalleeText() const { return calleeText_; }
    int CallColumn() const { return callColumn_; }

private:
    TParamHintAnswer BuildParamHint(const TCodeBuffer& buffer, bool methodCodeEditor, bool basic);
    TResolveContext Context();
    bool SystemMembers(TCompletionResult& r, const QString& rest);
    TCompletionResult CosCompletion(const TCodeBuffer& buffer, bool methodCodeEditor);
    TCompletionResult BasicCompletion(const TCodeBuffer& buffer, bool methodCodeEditor);
    // The classes's members into the lists; false when the class is not known.
    bool AddMembers(TCompletionResult& r, const QString& type, bool classMethods, bool sorted);
    const TCacheDefineInfo& Macros(const QString& includeNames, const QStringList& text, bool reload);
    QString FormalSpecAt(const TCodeBuffer& buffer, bool methodCodeEditor) const;

    TCodeAssistHost& host_;
    TCacheFuncInfo& functions_;
    std::unique_ptr<TCacheDefineInfo> macros_;
    QString calleeText_;
    int callColumn_ = -1;
};

} // namespace fenrik
