/*
 * Turns the text before the caret into a completion list or a parameter hint. Execute picks the
 * language; its completion method parses the name chain and either fills the lists from macros,
 * labels, functions and variables or resolves the chain to a class whose members AddMembers
 * appends. ItemList holds the display texts and InsertList the names, index for index, so both
 * must grow and shrink together. BuildParamHint remembers the callee and its call column, and
 * GetParamHintChange relies on them to follow the caret, so a hint has to be built before it can
 * be followed.
 */
#include "codeeditor/CodeAssist.h"

#include "codeeditor/ClassCatalog.h"
#include "codeeditor/CodeAssistHost.h"
#include "codeeditor/CodeBuffer.h"
#include "codeeditor/CompletionText.h"
#include "codeeditor/FuncDictionary.h"
#include "codeeditor/NameChain.h"
#include "codeeditor/ParamHints.h"
#include "codeeditor/RoutineLabels.h"
#include "codeeditor/Strings.h"
#include "codeeditor/SystemObjects.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <exception>

namespace fenrik {

namespace {

// Shows the wait cursor for the life of the object.
class TWaitScope {
public:
    // Keeps a reference to the callback, which must outlive the scope. The destructor also runs
    // when the guarded work throws, so the wait cursor does not stay on.
    explicit TWaitScope(const std::function<void(bool)>& onWait) : onWait_(onWait) {
        if (onWait_)
            onWait_(true);
    }
    ~TWaitScope() {
        if (onWait_)
            onWait_(false);
    }
    // A copy would report the end of the wait a second time.
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

private:
    const std::function<void(bool)>& onWait_;
};

// Walks back from the end over label characters; a text that ends in another character gives an
// empty string, meaning that no name has been begun.
QString TrailingIdentifier(const QString& text) {
    int n = int(text.size());
    while (n > 0 && IsLabelChar(text[n - 1]))
        --n;
    return text.mid(n);
}

// Also true for an empty line.
bool OnlyBlanksAndDots(const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('.');
    });
}

// Tells a label line by its first character. A digit or "%" there does not count, so such a line
// does not end the upward walk in CompletionCodeLines.
bool BeginsWithLetter(const QString& line) {
    if (line.isEmpty())
        return false;
    const QChar c = line.front();
    return IsLabelChar(c) && !c.isDigit() && c != QLatin1Char('%');
}

// Names that differ only in case keep their order.
void SortCaseless(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// The code in which completion looks for assignments and NEW commands: in the method code editor
// the lines above the caret and the caret line up to the chain; in routine editors the body of the
// label the caret stands in.
QStringList CompletionCodeLines(const TCodeBuffer& buffer, bool methodCodeEditor, const QString& chainText) {
    // The caret counts lines and characters from 1, Line() counts from 0.
    const TBufferCoord caret = buffer.CaretXY();
    QStringList lines;
    if (methodCodeEditor) {
        for (int i = 0; i < caret.Line - 1; ++i)
            lines << buffer.Line(i);
        // Cuts off the chain being typed, so that it is not read as code. For "s x=obj.Na" with
        // the caret at Char 11, 11 - 1 - 6 leaves the 4 characters "s x=".
        QString head = buffer.Line(caret.Line - 1).left(std::max(0, caret.Char - 1 - int(chainText.size())));
        // A list still being typed, such as "n a, ", ends as "n a".
        while (!head.isEmpty() && (head.back() == QLatin1Char(' ') || head.back() == QLatin1Char(',')))
            head.chop(1);
        lines << head;
        return lines;
    }
    // Walks up from the caret line to the nearest label line, which is left out itself. With the
    // caret on a label line the result is empty. Prepending keeps the lines in text order.
    for (int i = caret.Line - 1; i >= 0; --i) {
        const QString line = buffer.Line(i);
        if (BeginsWithLetter(line))
            break;
        lines.prepend(line);
    }
    return lines;
}

// Takes the caret line whole, including what stands after the caret.
QStringList LinesUpToCaret(const TCodeBuffer& buffer) {
    QStringList lines;
    const int last = std::min(buffer.CaretXY().Line, buffer.LineCount());
    for (int i = 0; i < last; ++i)
        lines << buffer.Line(i);
    return lines;
}

// The spec "a:%String=5,b" gives "a" typed as %String and "b" without a type. The default is cut
// first, so a colon inside it is not taken for the start of a type.
void AddFormalParameters(TCompletionResult& r, const QString& formalSpec) {
    if (formalSpec.isEmpty())
        return;
    for (QString piece : formalSpec.split(QLatin1Char(','))) {
        const int eq = int(piece.indexOf(QLatin1Char('=')));
        if (eq >= 0)
            piece.truncate(eq);
        const int colon = int(piece.indexOf(QLatin1Char(':')));
        const QString name = colon < 0 ? piece : piece.left(colon);
        r.ItemList << (colon < 0 ? FormatText(text::kItemVarString, {name})
                                 : FormatText(text::kItemVarTyped, {name, piece.mid(colon + 1)}));
        r.InsertList << name;
    }
}

// A project line "class=variable" offers the variable with its class; lines without "=" or without
// a variable are skipped.
void AddFormVariables(TCompletionResult& r, const QStringList& autoCreate) {
    for (const QString& line : autoCreate) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString variable = eq < 0 ? QString() : line.mid(eq + 1);
        if (variable.isEmpty())
            continue;
        r.ItemList << FormatText(text::kItemForm, {variable, line.left(eq)});
        r.InsertList << variable;
    }
}

void AddDeclaredNames(TCompletionResult& r, const QStringList& names) {
    for (const QString& name : names) {
        // The check covers what earlier steps added as well, so a parameter that is declared again
        // keeps its first, possibly typed, entry. The comparison is case-sensitive.
        if (r.InsertList.contains(name))
            continue;
        r.ItemList << FormatText(text::kItemVar, {name});
        r.InsertList << name;
    }
}

// Each entry is "label=parameters". The prefix goes into both lists, so that in a "$$" call the
// inserted text carries it too.
void AddLabelSignatures(TCompletionResult& r, const QStringList& lines, const QString& prefix) {
    for (const QString& entry : CollectLabelSignatures(lines)) {
        const int eq = int(entry.indexOf(QLatin1Char('=')));
        const QString label = prefix + entry.left(eq);
        r.ItemList << FormatText(text::kItemMethod, {label, entry.mid(eq + 1)});
        r.InsertList << label;
    }
}

void AddApplicationObject(TCompletionResult& r) {
    const QString name = UiText(text::kChainSentinel);
    r.ItemList << FormatText(text::kItemVarTyped, {name, UiText(text::kApplicationClass)});
    r.InsertList << name;
}

} // namespace

// Languages other than these two get an empty result, whose CanExecute is false.
TCompletionResult TCodeAssist::Execute(const TCodeBuffer& buffer, bool methodCodeEditor,
                                       TCodeLanguage language) {
    if (language == TCodeLanguage::Basic)
        return BasicCompletion(buffer, methodCodeEditor);
    if (language == TCodeLanguage::ObjectScript)
        return CosCompletion(buffer, methodCodeEditor);
    return {};
}

// The method code editor holds a body without its header, so the spec comes from the class-tree
// node; a routine has it on the label line above the caret.
QString TCodeAssist::FormalSpecAt(const TCodeBuffer& buffer, bool methodCodeEditor) const {
    if (methodCodeEditor)
        return host_.NodeMethodFormalSpec();
    return LabelFormalList(buffer.Lines(), buffer.CaretXY().Line - 1);
}

// The first call builds the dictionary whatever reload says. Later calls without reload return the
// kept one and ignore the names and text passed in. The reference is valid until
// DropMacroDictionary.
const TCacheDefineInfo& TCodeAssist::Macros(const QString& includeNames, const QStringList& text,
                                            bool reload) {
    TWaitScope wait(OnWait);
    if (!macros_)
        macros_ = std::make_unique<TCacheDefineInfo>(host_.Connection(), includeNames, text);
    else if (reload)
        macros_->Reload(includeNames, text);
    return *macros_;
}

bool TCodeAssist::AddMembers(TCompletionResult& r, const QString& type, bool classMethods, bool sorted) {
    // The wait covers just the lookup, which may load a class; filling the lists is local work.
    const TClassSummary* cls = nullptr;
    {
        TWaitScope wait(OnWait);
        cls = host_.ClassCatalog().FindClass(type);
    }
    if (!cls)
        return false;
    QStringList items, inserts;
    // A class reference offers class methods alone; an instance offers properties and both kinds
    // of method.
    if (!classMethods) {
        for (const TCatalogProperty& p : cls->Properties) {
            items << FormatText(text::kItemProperty, {p.Name, p.Type});
            inserts << p.Name;
        }
    }
    for (const TCatalogMethod& m : cls->Methods) {
        if (classMethods && !m.ClassMethod)
            continue;
        items << (m.ReturnType.isEmpty()
                      ? FormatText(text::kItemProcedure, {m.Name, m.FormalSpec})
                      : FormatText(text::kItemFunction, {m.Name, m.FormalSpec, m.ReturnType}));
        inserts << m.Name;
    }
    if (sorted) {
        SortCaseless(items);
        SortCaseless(inserts);
    }
    r.ItemList += items;
    r.InsertList += inserts;
    // Works on the whole lists, including entries that were there before this call.
    RemoveAccessorItems(r.ItemList, r.InsertList);
    return true;
}

// After "$SYSTEM." (Basic "System."): its classes, unless a further "." asks for a class's own
// members, which the member path gives; false then.
bool TCodeAssist::SystemMembers(TCompletionResult& r, const QString& rest) {
    // For "$SYSTEM.OBJ" the rest is "OBJ" and the class names are listed; for "$SYSTEM.OBJ.Lo" it
    // holds a dot and the caller resolves the chain instead.
    if (rest.contains(QLatin1Char('.')))
        return false;
    TCacheSystemObjectSystem(host_.ClassCatalog().ClassListNames()).FillLists(r.ItemList, r.InsertList);
    r.CurrentInput = rest;
    return true;
}

// Chooses the source of the list by the start of the chain. The tests run from the longest prefix
// to the shortest, "$$$", "$$", "$", since each shorter one would also match the longer; the
// system object is tested before them because it begins with "$" too.
TCompletionResult TCodeAssist::CosCompletion(const TCodeBuffer& buffer, bool methodCodeEditor) {
    TCompletionResult r;
    const TBufferCoord caret = buffer.CaretXY();
    if (OnlyBlanksAndDots(buffer.Line(caret.Line - 1)))
        return r;
    QStringList chain;
    const QString chainText = ParseCosChain(buffer.TextBeforeCaret(), chain, false);
    if (chainText.isEmpty() || chainText.startsWith(QLatin1Char('.')))
        return r;
    // A routine has no current object whose members could be listed.
    if (!methodCodeEditor && (chainText == QLatin1String("%this.") || chainText == QLatin1String("##this.")))
        return r;
    const QString formalSpec = FormalSpecAt(buffer, methodCodeEditor);
    const QString input = TrailingIdentifier(chainText);
    const QString systemPrefix = UiText(text::kSystemObject) + QLatin1Char('.');

    bool memberPath = false;
    bool classMethods = false;
    if (chainText.startsWith(systemPrefix)) {
        // When the system classes do not answer, the chain names a class and not an instance, so
        // both flags are set together.
        memberPath = classMethods = !SystemMembers(r, chainText.mid(systemPrefix.size()));
    } else if (chainText.startsWith(QLatin1String("$$$"))) {
        const TCacheDefineInfo* macros = nullptr;
        if (methodCodeEditor) {
            const TEditedClass cls = host_.EditedClass();
            QString includes = cls.IncludeCode;
            // A class with a form design also sees the macros of the design include, appended
            // after its own: "A,B" becomes "A,B," and that name.
            if (cls.HasDesign)
                includes = includes.isEmpty()
                               ? UiText(text::kFormDesignInclude)
                               : includes + QLatin1Char(',') + UiText(text::kFormDesignInclude);
            macros = &Macros(includes, {}, false);
        } else {
            const QStringList lines = buffer.Lines();
            // The routine text can define macros itself and may have changed since the last call,
            // hence the reload.
            macros = &Macros(CollectIncludeNames(lines), lines, true);
        }
        r.ItemList = macros->ItemList();
        r.InsertList = macros->InsertList();
        // The trailing identifier lacks the "$$$", which is put back for the selection in the
        // list.
        r.CurrentInput = QLatin1String("$$$") + input;
    } else if (chainText.startsWith(QLatin1String("$$"))) {
        if (!methodCodeEditor)
            AddLabelSignatures(r, buffer.Lines(), QStringLiteral("$$"));
    } else if (chainText.startsWith(QLatin1Char('$'))) {
        r.ItemList = functions_.GetItemList();
        r.InsertList = functions_.GetInsertList();
        // The system object is offered from server version 5 on, ahead of the functions.
        if (host_.GetServerVersionNumber() >= 5) {
            const QString system = UiText(text::kSystemObject);
            r.ItemList.prepend(FormatText(text::kItemVar, {system}));
            r.InsertList.prepend(system);
        }
        r.CurrentInput = QLatin1Char('$') + input;
    } else if (chainText.contains(QLatin1Char('.'))) {
        memberPath = true;
    } else {
        const QStringList code = CompletionCodeLines(buffer, methodCodeEditor, chainText);
        if (host_.ActiveEditorIsCodeEditor())
            AddApplicationObject(r);
        // Parameters come before the NEW names, because AddDeclaredNames skips names already
        // listed.
        AddFormalParameters(r, formalSpec);
        AddFormVariables(r, host_.AutoCreateLines());
        for (const QString& line : code)
            AddDeclaredNames(r, NewDeclaredNames(line));
        // Runs before the labels are added, so that no label is dropped as an accessor.
        RemoveAccessorItems(r.ItemList, r.InsertList);
        if (!methodCodeEditor)
            AddLabelSignatures(r, buffer.Lines(), {});
    }

    if (memberPath) {
        const QStringList code = CompletionCodeLines(buffer, methodCodeEditor, chainText);
        try {
            TTypeResolution t;
            {
                TWaitScope wait(OnWait);
                t = ResolveCosType(chain, code, formalSpec, Context(), classMethods);
            }
            // The last piece of the chain is the one being typed and need not resolve: a chain of
            // three passes with two resolved. With fewer, the list still opens if a name has been
            // begun.
            const bool allResolved = t.Resolved >= int(chain.size()) - 1;
            if (!t.Result || t.TypeName.isEmpty() || !(allResolved || !input.isEmpty()))
                return {};
            if (!AddMembers(r, t.TypeName, t.IsClassReference, true))
                return {};
        } catch (const std::exception&) {
            // A class that cannot be loaded closes the list quietly.
            return {};
        }
        // Set after the members are in, so that the list selects by the begun member name and not
        // by the whole chain.
        r.CurrentInput = input;
    }
    r.CanExecute = !r.ItemList.isEmpty();
    return r;
}

// Unlike CosCompletion this goes on with an empty chain and then offers the general list of
// variables and functions.
TCompletionResult TCodeAssist::BasicCompletion(const TCodeBuffer& buffer, bool methodCodeEditor) {
    TCompletionResult r;
    QStringList chain;
    const QString chainText = ParseBasicChain(buffer.TextBeforeCaret(), chain, false);
    if (chainText.startsWith(QLatin1Char('.')) ||
        (!methodCodeEditor && chainText.compare(QLatin1String("me."), Qt::CaseInsensitive) == 0))
        return r;
    const QString formalSpec = FormalSpecAt(buffer, methodCodeEditor);
    r.CurrentInput = TrailingIdentifier(chainText);
    // Basic names are matched without regard to case.
    auto startsWith = [&](const char* prefix) {
        return chainText.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };

    bool memberPath = false;
    bool classMethods = false;
    // "err.Nu" lists the members of the error object with "Nu" as input; a second dot, as in
    // "err.a.b", sends the chain to the member path.
    if (startsWith("err.") && !chainText.mid(4).contains(QLatin1Char('.'))) {
        TCacheSystemObjectErr().FillLists(r.ItemList, r.InsertList);
        r.CurrentInput = chainText.mid(4);
    } else if (startsWith("system.")) {
        memberPath = classMethods = !SystemMembers(r, chainText.mid(7));
    } else if (chainText.contains(QLatin1Char('.'))) {
        memberPath = true;
    } else {
        const TEditedClass edited = host_.EditedClass();
        const bool codeEditorActive = host_.ActiveEditorIsCodeEditor();
        // "Me" needs a class being edited and the method code editor active, otherwise there is no
        // type to show for it.
        if (codeEditorActive && !edited.Name.isEmpty()) {
            r.ItemList << FormatText(text::kItemVarTyped, {QStringLiteral("Me"), edited.Name});
            r.InsertList << QStringLiteral("Me");
        }
        for (const char* name : {"Err", "System"}) {
            r.ItemList << FormatText(text::kItemVar, {QLatin1String(name)});
            r.InsertList << QLatin1String(name);
        }
        if (codeEditorActive)
            AddApplicationObject(r);
        AddFormalParameters(r, formalSpec);
        // Dim declarations are gathered from the top of the text, not from the current label's
        // body as in CosCompletion.
        for (const QString& line : LinesUpToCaret(buffer))
            AddDeclaredNames(r, DimDeclaredNames(line));
        AddFormVariables(r, host_.AutoCreateLines());
        TCacheBasicFuncInfo basic;
        r.ItemList += basic.GetItemList();
        r.InsertList += basic.GetInsertList();
        if (!methodCodeEditor)
            AddLabelSignatures(r, buffer.Lines(), {});
    }

    if (memberPath) {
        try {
            TTypeResolution t;
            {
                TWaitScope wait(OnWait);
                t = ResolveBasicType(chain, LinesUpToCaret(buffer), formalSpec, Context(), classMethods);
            }
            const bool allResolved = t.Resolved >= int(chain.size()) - 1;
            if (!t.Result || t.TypeName.isEmpty() || !(allResolved || !r.CurrentInput.isEmpty()))
                return {};
            const QString input = r.CurrentInput;
            r.ItemList.clear();
            r.InsertList.clear();
            // Basic members stay in class order, where CosCompletion sorts them.
            if (!AddMembers(r, t.TypeName, t.IsClassReference, false))
                return {};
            r.CurrentInput = input;
        } catch (const std::exception&) {
            return {};
        }
    }
    r.CanExecute = !r.ItemList.isEmpty();
    return r;
}

void TCodeAssist::CodeCompletion(TCodeBuffer& buffer, const QString& itemValue) {
    InsertCompletion(buffer, itemValue);
}

TParamHintAnswer TCodeAssist::GetParamHint(const TCodeBuffer& buffer, bool methodCodeEditor) {
    return BuildParamHint(buffer, methodCodeEditor, false);
}

TParamHintAnswer TCodeAssist::GetBasicParamHint(const TCodeBuffer& buffer, bool methodCodeEditor) {
    return BuildParamHint(buffer, methodCodeEditor, true);
}

// Basic has no function hints and no macros; otherwise both languages look for the callee alike.
TParamHintAnswer TCodeAssist::BuildParamHint(const TCodeBuffer& buffer, bool methodCodeEditor, bool basic) {
    // Looks for the callee in a fixed order: built-in function, class member, macro, then label of
    // the same text. The first that answers supplies the parameter list.
    TParamHintAnswer a;
    const TBufferCoord caret = buffer.CaretXY();
    const QString line = buffer.Line(caret.Line - 1);
    const int caretColumn = caret.Char - 1;
    QStringList chain;
    // Parsed with the same last argument as in GetParamHintChange; the two texts are compared
    // there, so they must be parsed alike.
    calleeText_ = basic ? ParseBasicChain(buffer.TextBeforeCaret(), chain, true)
                        : ParseCosChain(buffer.TextBeforeCaret(), chain, true);
    // Reset before the first return, so that no column of an earlier call remains when this one
    // gives no hint.
    callColumn_ = -1;
    // The bracket after "##class" holds a class name and no arguments.
    if (calleeText_.isEmpty() || calleeText_ == QLatin1String("##class"))
        return a;
    // Leaves the "$" functions; "$$" calls, macros and the system object are resolved further
    // down.
    if (!basic && calleeText_.size() >= 2 && calleeText_.startsWith(QLatin1Char('$')) &&
        !calleeText_.startsWith(QLatin1String("$$")) &&
        !calleeText_.startsWith(QLatin1String("$system"), Qt::CaseInsensitive)) {
        a.Parametrs = functions_.GetArguments(calleeText_);
        a.HighLigthParam = GetParamIndex(line, caretColumn, callColumn_, false);
        a.ShowHint = !a.Parametrs.isEmpty();
        return a;
    }
    const QString formalSpec = methodCodeEditor ? host_.NodeMethodFormalSpec() : QString();
    TTypeResolution t;
    {
        TWaitScope wait(OnWait);
        t = basic ? ResolveBasicType(chain, LinesUpToCaret(buffer), formalSpec, Context())
                  : ResolveCosType(chain, LinesUpToCaret(buffer), formalSpec, Context());
    }
    // Marks a callee that is known but takes no parameters. It shows a hint with empty text, while
    // an empty list means nothing was found and shows no hint.
    const QString none = UiText(text::kNoFormalSpec);
    QString list;
    QString macro;
    if (t.Result) {
        list = t.LastFormalSpec;
    } else if (!basic && FindMacroCall(line, caretColumn, macro)) {
        if (!methodCodeEditor) {
            const QStringList lines = buffer.Lines();
            const QString includes = CollectIncludeNames(lines);
            // Without include lines no macro is looked up, as the text alone names none.
            if (!includes.isEmpty())
                MacroParamsFromItems(Macros(includes, lines, true).ItemList(), macro, list);
        }
    } else if (line.startsWith(calleeText_)) {
        return a; // the caret stands on the label's own line
    } else if (FindLabelParams(buffer.Lines(), calleeText_, list) && list.isEmpty()) {
        list = none;
    }
    if (list.isEmpty())
        return a;
    a.Parametrs = list == none ? QString() : list;
    a.HighLigthParam = GetParamIndex(line, caretColumn, callColumn_, false);
    a.ShowHint = true;
    return a;
}

// Built anew for each resolution, so the shown page and the edited class are current.
TResolveContext TCodeAssist::Context() {
    return {&host_.ClassCatalog(), host_.MethodCodePageShown(), host_.EditedClass().Name};
}

bool TCodeAssist::GetParamHintChange(const TCodeBuffer& buffer, TCodeLanguage language,
                                     int& highlight) const {
    QStringList chain;
    QString text;
    // Another language leaves the text empty, which hides the hint of a remembered callee.
    if (language == TCodeLanguage::ObjectScript)
        text = ParseCosChain(buffer.TextBeforeCaret(), chain, true);
    else if (language == TCodeLanguage::Basic)
        text = ParseBasicChain(buffer.TextBeforeCaret(), chain, true);
    // The caret has left the call or stands in a different one.
    if (text != calleeText_)
        return false;
    const TBufferCoord caret = buffer.CaretXY();
    // A copy, because following the caret must not change the remembered column.
    int call = callColumn_;
    highlight = GetParamIndex(buffer.Line(caret.Line - 1), caret.Char - 1, call, true);
    return highlight != -1;
}

} // namespace fenrik
