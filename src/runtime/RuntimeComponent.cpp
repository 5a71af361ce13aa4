/*
 * Finds components by name among the children of their owner and guards a component's name against
 * invalid and duplicate values. The name lives in the QObject's object name, so SetName and
 * FindComponent work on the same data.
 */
#include "runtime/RuntimeComponent.h"

#include "designer/DesignModel.h"
#include "designer/Strings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace fenrik {

namespace S = text;

QObject* FindComponent(const QObject* owner, std::string_view name) {
    if (!owner || name.empty())
        return nullptr;
    const std::string wanted(name);
    for (QObject* child : owner->children())
        if (SameText(FromQString(child->objectName()), wanted))
            return child;
    return nullptr;
}

TRuntimeComponent::TRuntimeComponent(QObject* owner) : QObject(owner) {}

TRuntimeComponent::~TRuntimeComponent() = default;

std::string TRuntimeComponent::Name() const {
    return FromQString(objectName());
}

void TRuntimeComponent::SetName(const std::string& name) {
    if (name == Name())
        return;
    if (!name.empty() && !TDesign::IsValidName(name))
        throw ETarvelUserError(Format(S::kInvalidName, {name}));
    QObject* other = FindComponent(Owner(), name);
    // The lookup ignores case, so changing only the case of a name finds the component itself,
    // which must not count as a duplicate.
    if (other && other != this)
        throw ETarvelUserError(Format(S::kDuplicateName, {name}));
    setObjectName(ToQString(name));
}

} // namespace fenrik
