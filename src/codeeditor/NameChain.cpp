/*
 * Cuts the text before the caret into a name chain and finds the class that chain leads to. The
 * two parsers prepare the text and share ScanChain, which reads from right to left and puts a
 * sentinel at the end. Resolve finds a type for the first name, then Walk follows the remaining
 * segments through the catalogue. When the first name is a variable, an assignment search parses
 * the right-hand side and calls Resolve again, so the two are mutually recursive; a TResolveGuard
 * passed along the whole way makes that end.
 */
#include "codeeditor/NameChain.h"

#include "codeeditor/ClassCatalog.h"
#include "codeeditor/Strings.h"
#include "codeeditor/SystemObjects.h"
#include "platform/CodePage.h"

#include <QRegularExpression>
#include <set>
#include <utility>

namespace fenrik {

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The leftward scan shared by both languages. Returns the chain text.
QString ScanChain(const QString& t, QStringList& chain, bool skipToCall, bool basic) {
    chain.clear();
    const QString sentinel = UiText(text::kChainSentinel);
    int pos = int(t.size()) - 1;
    const int segEndAll = int(t.size());
    int segEnd = segEndAll;
    if (skipToCall) {
        // Looks for the "(" that has no partner to its right. In "obj.Add(x,f(1)," the pair of f
        // is balanced by depth, and the scan stops at the "(" after Add.
        int depth = 0;
        for (; pos >= 0; --pos) {
            if (t[pos] == QLatin1Char(')'))
                ++depth;
            else if (t[pos] == QLatin1Char('(')) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (pos < 0) {
            // No open call: nothing is consumed, the whole text stands before the sentinel.
            if (!t.isEmpty())
                chain << t;
            chain << sentinel;
            return {};
        }
        --pos;
    }
    // The returned text ends here, but segEnd still stands at the end of t. For "obj.Add(x," the
    // result is "obj.Add", while the chain gets "Add(x," with its arguments.
    const int scanStart = pos;
    // "_" joins strings in ObjectScript and so ends a chain there; in Basic it stays part of the
    // name.
    const QLatin1String enders = basic ? QLatin1String(",:*+-/\\") : QLatin1String(",:*+-/\\_");
    int depth = 0;
    bool inString = false;
    int stop = 0;
    for (; pos >= 0; --pos) {
        const QChar c = t[pos];
        // Quoted text in Basic is passed over whole, so the dot in "Sample.Person" splits nothing
        // and a blank inside the quotes does not stop the scan.
        if (basic && c == QLatin1Char('"')) {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        // Tested before the parentheses, so a blank or "=" stops the scan at any depth, whereas
        // the operators and dots below count only at depth 0.
        if (IsBlank(c) || c == QLatin1Char('=')) {
            stop = pos + 1;
            break;
        }
        if (c == QLatin1Char(')')) {
            ++depth;
        } else if (c == QLatin1Char('(')) {
            if (depth == 0) {
                stop = pos + 1;
                break;
            }
            --depth;
        } else if (depth == 0 && enders.contains(c)) {
            stop = pos + 1;
            break;
        } else if (depth == 0 && c == QLatin1Char('.')) {
            const QString segment = t.mid(pos + 1, segEnd - pos - 1);
            // A dot right before the caret leaves an empty segment, which is dropped: "obj.Addr."
            // gives obj, Addr and the sentinel.
            if (!segment.isEmpty())
                chain.prepend(segment);
            segEnd = pos;
        }
    }
    chain << sentinel;
    const QString first = t.mid(stop, segEnd - stop);
    if (!first.isEmpty())
        chain.prepend(first);
    return t.mid(stop, scanStart + 1 - stop);
}

bool IsSpecialMethod(const QString& name) {
    return name == QLatin1String("%New") || name == QLatin1String("%OpenId") ||
           name == QLatin1String("%Open");
}

// Right-hand sides refer back to other assignments; one that refers back to itself (set a=a.Next)
// must end. A name is resolved from one line once per resolution, and never deeper than this.
constexpr int kMaxResolveDepth = 16;

// Shared by all nested calls of one resolution. Seen is never emptied on the way back, so a name
// and line pair is followed once in total, not once per branch; Depth counts only the calls now
// open.
struct TResolveGuard {
    std::set<std::pair<QString, int>> Seen;
    int Depth = 0;
};

// The type of a formal parameter named name: pieces name:type=default separated by ",".
QString FormalParameterType(const QString& formalSpec, const QString& name, Qt::CaseSensitivity cs) {
    if (formalSpec.isEmpty())
        return {};
    for (QString piece : formalSpec.split(QLatin1Char(','))) {
        // The default goes first, so that a ":" inside it is not taken for the start of the type.
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq >= 0)
            piece.truncate(eq);
        const int colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (piece.left(colon).compare(name, cs) == 0)
            return piece.mid(colon + 1);
    }
    return {};
}

// The assignment patterns for a name, escaped, matched only where the name does not continue a
// longer name or a member chain (set myo=5 and set x.o=5 assign no o).
QString AssignmentPattern(const QString& name) {
    return QStringLiteral("\\s*(?<![\\p{L}\\p{N}%.])") + QRegularExpression::escape(name) +
           QStringLiteral("\\s*\\=\\s*");
}

QRegularExpression Pattern(const QString& p) {
    return QRegularExpression(p, QRegularExpression::DotMatchesEverythingOption);
}

// Declared ahead because the assignment searches below call it for a right-hand side and it calls
// them.
TTypeResolution Resolve(QStringList& chain, const QStringList& lines, int lineCount,
                        const QString& formalSpec, const TResolveContext& ctx, bool classRef, bool basic,
                        TResolveGuard& guard);

// Step 7: from a known type through the members the catalogue knows.
void Walk(QStringList& chain, QString type, const TResolveContext& ctx, TTypeResolution& r) {
    // The type passed in belongs to chain[0], so the walk starts at 1. With obj of class
    // Sample.Person, the chain obj, Addr, City goes to the type of Addr, then to that of City, and
    // Resolved ends at 3.
    r.Resolved = 1;
    const int last = int(chain.size()) - 1; // the sentinel
    bool reachedSentinel = true;
    for (int i = 1; i < last; ++i) {
        QString segment = chain[i];
        const bool endsCall = segment.endsWith(QLatin1Char(')'));
        const int paren = segment.indexOf(QLatin1Char('('));
        if (paren >= 0) {
            segment.truncate(paren);
            // Written back for the caller. Segments after the point where the walk stops keep
            // their parentheses.
            chain[i] = segment;
        }
        const TClassSummary* cls = ctx.Catalog ? ctx.Catalog->FindClass(type) : nullptr;
        if (!cls) {
            reachedSentinel = false;
            break;
        }
        r.Result = true;
        const TCatalogProperty* property = cls->FindProperty(segment);
        const TCatalogMethod* method = cls->FindMethod(segment);
        if (!property && !method) {
            reachedSentinel = false;
            break;
        }
        // Where a property and a method share the name, a closing ")" decides for the method. A
        // property leaves LastFormalSpec as an earlier method set it.
        if (method && (!property || endsCall)) {
            type = method->ReturnType;
            r.LastFormalSpec =
                method->FormalSpec.isEmpty() ? UiText(text::kNoFormalSpec) : method->FormalSpec;
        } else {
            type = property->Type;
        }
        ++r.Resolved;
    }
    // Reaching the sentinel counts as a result even if the last type is not in the catalogue,
    // since no class is looked up for it. After an early stop, TypeName is the last type reached.
    if (reachedSentinel)
        r.Result = true;
    r.TypeName = type;
}

// Step 6 of ObjectScript: the nearest assignment above, from the last line up.
bool CosAssignmentType(const QString& name, const QStringList& lines, int lineCount,
                       const QString& formalSpec, const TResolveContext& ctx, TResolveGuard& guard,
                       TTypeResolution& r, QString& type) {
    // Returns false when the assignment calls a class or method the catalogue does not have, and
    // Resolve then gives up. True with an empty type means that no usable assignment was found.
    const QRegularExpression assign = Pattern(AssignmentPattern(name));
    // Captures class and method: "set p=##class(Sample.Person).%OpenId(1)" gives Sample.Person and
    // %OpenId, so p is a Sample.Person. For a method that is not a constructor, the declared
    // return type is used.
    const QRegularExpression classCall =
        Pattern(AssignmentPattern(name) + QStringLiteral("\\#\\#class\\((\\S+)\\).(\\S+)\\("));
    static const QRegularExpression rhs = Pattern(QStringLiteral("=\\s*(.*)$"));
    for (int li = lineCount - 1; li >= 0; --li) {
        const QString& line = lines[li];
        if (!assign.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = classCall.match(line);
        if (m.hasMatch()) {
            const QString className = m.captured(1);
            const QString methodName = m.captured(2);
            const TClassSummary* cls = ctx.Catalog ? ctx.Catalog->FindClass(className) : nullptr;
            if (!cls)
                return false;
            r.Result = true;
            // The constructors give an object of the class whether it defines them or inherits them.
            if (IsSpecialMethod(methodName)) {
                type = className;
                return true;
            }
            const TCatalogMethod* method = cls->FindMethod(methodName);
            if (!method)
                return false;
            type = method->ReturnType;
            return true;
        }
        // In "set a=a.Next" the inner search meets the same line first; the insert then fails and
        // the type stays empty instead of recursing without end.
        if (guard.Depth >= kMaxResolveDepth || !guard.Seen.insert({name, li}).second)
            return true; // no type
        QStringList sub;
        ParseCosChain(rhs.match(line).captured(1), sub, false);
        ++guard.Depth;
        // Passing li + 1 hides the lines below this assignment, so names on its right-hand side
        // are looked up from here upwards. Only TypeName is taken from the inner result.
        type = Resolve(sub, lines, li + 1, formalSpec, ctx, false, false, guard).TypeName;
        --guard.Depth;
        return true;
    }
    return true;
}

// Basic: the first assignment from the top wins.
void BasicAssignmentType(const QString& name, const QStringList& lines, int lineCount,
                         const QString& formalSpec, const TResolveContext& ctx, TResolveGuard& guard,
                         QString& type) {
    const QRegularExpression assign = Pattern(AssignmentPattern(name));
    // Any single word may stand before the class, but the class name needs a dot: "p = New
    // Sample.Person()" gives Sample.Person.
    const QRegularExpression created =
        Pattern(AssignmentPattern(name) + QStringLiteral("\\S+\\s+(\\S+\\.\\S+)\\s*\\(.*\\)"));
    static const QRegularExpression rhs = Pattern(QStringLiteral("=\\s*(.*)$"));
    for (int li = 0; li < lineCount; ++li) {
        const QString& line = lines[li];
        if (!assign.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = created.match(line);
        if (m.hasMatch()) {
            type = m.captured(1);
            return;
        }
        if (guard.Depth >= kMaxResolveDepth || !guard.Seen.insert({name, li}).second)
            return;
        QStringList sub;
        ParseCosChain(rhs.match(line).captured(1), sub, false);
        ++guard.Depth;
        type = Resolve(sub, lines, li + 1, formalSpec, ctx, false, true, guard).TypeName;
        --guard.Depth;
        return;
    }
}

TTypeResolution Resolve(QStringList& chain, const QStringList& lines, int lineCount,
                        const QString& formalSpec, const TResolveContext& ctx, bool classRef, bool basic,
                        TResolveGuard& guard) {
    TTypeResolution r;
    r.IsClassReference = classRef;
    if (chain.isEmpty())
        return r;
    const Qt::CaseSensitivity cs = basic ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString first = chain.front();
    auto is = [&](const char* word) { return first.compare(QLatin1String(word), cs) == 0; };
    QString type;
    bool special = true;
    // The special names come before parameters and variables, so they cannot be shadowed. The
    // current object has a class only while the method code page is shown.
    if (ctx.MethodCodePage && (basic ? is("me") : (is("%this") || is("##this")))) {
        type = ctx.EditedClass;
        // The sentinel stands first only when the chain holds no name at all.
        r.Result = true;
    } else if (ctx.MethodCodePage && is(text::kChainSentinel)) {
        type = UiText(text::kApplicationClass);
        r.Result = true;
    } else if (chain.size() >= 2 && (basic ? is("system") : is(text::kSystemObject))) {
        const TCacheSystemObjectSystem system(ctx.Catalog ? ctx.Catalog->ClassListNames() : QStringList());
        type = system.GetPropertyType(chain[1]);
        r.Result = true;
        // The property takes the place of $SYSTEM as first segment, so Walk goes on with the
        // member after it and Resolved counts the property as 1.
        chain.removeFirst();
    } else if (basic && is("err")) {
        // Known as an object but without a class: Result is true while TypeName stays empty.
        r.Result = true;
        return r;
    } else {
        special = false;
    }
    if (!special) {
        // A declared parameter type wins over any assignment in the code; the steps below run only
        // while type is still empty.
        type = FormalParameterType(formalSpec, first, cs);
        // The length test keeps a lone quote, which both starts and ends with one, from being
        // taken for a quoted class name.
        if (type.isEmpty() && basic && first.size() >= 2 && first.startsWith(QLatin1Char('"')) &&
            first.endsWith(QLatin1Char('"'))) {
            type = first.mid(1, first.size() - 2);
            r.IsClassReference = true;
        }
        if (type.isEmpty() && first.startsWith(QLatin1String("##class(")) &&
            first.endsWith(QLatin1Char(')'))) {
            // "##class(" has 8 characters and the ")" one more: "##class(Sample.Person)" has 22,
            // so 13 are taken from position 8.
            type = first.mid(8, first.size() - 9);
            // Only the sentinel follows, so the caret is at the class itself; with a member in
            // between, the type reached is that member's.
            if (chain.size() == 2)
                r.IsClassReference = true;
        }
        if (type.isEmpty()) {
            if (basic) {
                BasicAssignmentType(first, lines, lineCount, formalSpec, ctx, guard, type);
            } else if (!CosAssignmentType(first, lines, lineCount, formalSpec, ctx, guard, r, type)) {
                r.TypeName.clear();
                return r;
            }
        }
    }
    if (!type.isEmpty())
        Walk(chain, type, ctx, r);
    return r;
}

} // namespace

// The returned text is cut from the rewritten copy: "..Name" comes back as "##this.Name", so its
// length is no measure of columns in the editor.
QString ParseCosChain(const QString& text, QStringList& chain, bool skipToCall) {
    // ".." is the current object; quotes ('x) do not end a name.
    QString t;
    t.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
            continue;
        if (c == QLatin1Char('.') && i + 1 < text.size() && text[i + 1] == QLatin1Char('.'))
            t += QLatin1String("##this");
        else
            t += c;
    }
    return ScanChain(t, chain, skipToCall, false);
}

QString ParseBasicChain(const QString& text, QStringList& chain, bool skipToCall) {
    // The rest of a line after a lone "'" is a comment.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('\'') && text[i + 1] != QLatin1Char('\'')) {
            // Not even the sentinel is left, and on an empty chain Resolve returns at once without
            // a type.
            chain.clear();
            return {};
        }
    }
    return ScanChain(text, chain, skipToCall, true);
}

TTypeResolution ResolveCosType(QStringList& chain, const QStringList& codeLines, const QString& formalSpec,
                               const TResolveContext& context, bool isClassReference) {
    // A new guard for each request; a kept one would refuse lines that an earlier request had
    // already followed.
    TResolveGuard guard;
    return Resolve(chain, codeLines, int(codeLines.size()), formalSpec, context, isClassReference, false,
                   guard);
}

TTypeResolution ResolveBasicType(QStringList& chain, const QStringList& codeLines, const QString& formalSpec,
                                 const TResolveContext& context, bool isClassReference) {
    TResolveGuard guard;
    return Resolve(chain, codeLines, int(codeLines.size()), formalSpec, context, isClassReference, true,
                   guard);
}

} // namespace fenrik
