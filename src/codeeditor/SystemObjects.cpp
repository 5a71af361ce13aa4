/*
 * Keeps an ordered list of members and turns it into completion texts. The constructors of the two
 * derived classes fill the list through AddProperty and AddMethod, one from fixed names and the
 * other from a class list; FillLists and GetPropertyType then read it without changing it.
 */
#include "codeeditor/SystemObjects.h"

#include "codeeditor/Strings.h"
#include "codeeditor/TextFormat.h"
#include "platform/CodePage.h"

namespace fenrik {

void TCacheSystemObjectHolder::AddMethod(const QString& name, const QString& arguments) {
    members_.push_back({name, 1, arguments});
}

void TCacheSystemObjectHolder::AddProperty(const QString& name, const QString& type) {
    members_.push_back({name, 0, type});
}

// Both lists grow by one entry per member, so entries added here pair up by position:
// "Raise=method (number,{description},{source})" goes with "Raise". The lists are not cleared
// first.
void TCacheSystemObjectHolder::FillLists(QStringList& itemList, QStringList& insertList) const {
    for (const TCacheObjectComponent& m : members_) {
        if (m.Kind == 0)
            itemList << (m.Args.isEmpty() ? FormatText(text::kItemPropertyNoType, {m.Name})
                                          : FormatText(text::kItemProperty, {m.Name, m.Args}));
        else
            itemList << (m.Args.isEmpty() ? FormatText(text::kItemMethodNoArgs, {m.Name})
                                          : FormatText(text::kItemMethod, {m.Name, m.Args}));
        insertList << m.Name;
    }
}

// Case matters, and methods are passed over even when the name fits. An empty result means no such
// property, which is why a property without a type gives a visible text instead.
QString TCacheSystemObjectHolder::GetPropertyType(const QString& name) const {
    for (const TCacheObjectComponent& m : members_)
        if (m.Kind == 0 && m.Name == name)
            return m.Args.isEmpty() ? UiText(text::kNoPropertyType) : m.Args;
    return {};
}

TCacheSystemObjectErr::TCacheSystemObjectErr() {
    AddProperty(QStringLiteral("Number"), {});
    AddProperty(QStringLiteral("Description"), {});
    AddProperty(QStringLiteral("Source"), {});
    AddMethod(QStringLiteral("Clear"), {});
    AddMethod(QStringLiteral("Raise"), QStringLiteral("number,{description},{source}"));
}

TCacheSystemObjectSystem::TCacheSystemObjectSystem(const QStringList& classList) {
    const QString prefix = UiText(text::kSystemPackage);
    for (const QString& name : classList) {
        if (!name.startsWith(prefix))
            continue;
        const QString rest = name.mid(prefix.size());
        // "%SYSTEM.Process" becomes the property "Process" with the full class name as its type;
        // "%SYSTEM.A.B" is left out because of its second dot, and the bare prefix because no name
        // remains.
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('.')))
            AddProperty(rest, name);
    }
}

} // namespace fenrik
