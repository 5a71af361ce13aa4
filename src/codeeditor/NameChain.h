#pragma once
// The class of the expression before the caret. The chain parser cuts the text before the caret
// into a name chain (obj, Addr, City, then the sentinel "MApplication"); the type resolver walks
// it from its first name (a special name, a formal parameter, a class reference or a variable
// whose assignment is found in the code above) through the members the class catalogue knows.

#include <QString>
#include <QStringList>

namespace fenrik {

class TClassCatalog;

// Returns the chain text (what was consumed, without the character that stopped the scan) and
// fills chain. With skipToCall the scan starts left of the call's unclosed "(", and the last
// segment keeps the call's argument text.
QString ParseCosChain(const QString& text, QStringList& chain, bool skipToCall);
QString ParseBasicChain(const QString& text, QStringList& chain, bool skipToCall);

struct TResolveContext {
    TClassCatalog* Catalog = nullptr;
    bool MethodCodePage = false; // the method code page is the one shown
    QString EditedClass;         // the class being edited
};

struct TTypeResolution {
    bool Result = false;
    QString TypeName;       // the class reached
    int Resolved = 0;       // 1 for the first segment, one more per member walked
    QString LastFormalSpec; // of the last method met; "none" when it has none
    bool IsClassReference = false;
};

// The chain is changed: segments are cut before "(" and a leading "$SYSTEM" is removed.
// isClassReference presets class-method mode. Raises what the catalogue raises.
TTypeResolution ResolveCosType(QStringList& chain, const QStringList& codeLines, const QString& formalSpec,
                               const TResolveContext& context, bool isClassReference = false);
TTypeResolution ResolveBasicType(QStringList& chain, const QStringList& codeLines, const QString& formalSpec,
                                 const TResolveContext& context, bool isClassReference = false);

} // namespace fenrik
