/*
 * Keeps the registered classes in a vector that owns them, next to an index from class name to
 * position in that vector. Lookups go through the index, so adding, removing, renaming and
 * clearing each have to change both together. A separate list of names marks form classes, and
 * removing a class also drops its name there.
 */
#include "classeditor/ClassList.h"

#include "classeditor/Strings.h"
#include "classmodel/CacheClass.h"
#include "platform/Text.h"
#include "serverlink/ServerText.h"

#include <algorithm>

namespace fenrik {

TClassList::TClassList() = default;

TClassList::~TClassList() = default;

TCacheClass& TClassList::AddClassToModel(std::unique_ptr<TCacheClass> cls) {
    // Count is read before the push, so it is the position the class is about to take.
    ClassIndex.SetItem(cls->Name, Count());
    ClassList.push_back(std::move(cls));
    return *ClassList.back();
}

TCacheClass* TClassList::FindClass(const std::string& name, bool normalise) const {
    std::string key = normalise ? NormalizeClassName(name, majorVersion_) : name;
    // The retired string class name is looked up under the current one; a name not in the index
    // gives null.
    if (key == text::kRetiredStringClass)
        key = NormalizeClassName(text::kStringClass, majorVersion_);
    if (!ClassIndex.Exists(key))
        return nullptr;
    return ClassList.at(static_cast<std::size_t>(ClassIndex.GetItem(key))).get();
}

void TClassList::RemoveClass(TCacheClass& cls) {
    auto it =
        std::find_if(ClassList.begin(), ClassList.end(), [&](const auto& p) { return p.get() == &cls; });
    if (it == ClassList.end())
        return;
    if (IsFormClassName(cls.Name)) {
        cls.HasDesign = true;
        RemoveFormClassName(cls.Name);
    }
    const std::size_t pos = static_cast<std::size_t>(it - ClassList.begin());
    // Later classes move down one place: removing position 1 of 4 re-indexes 2 and 3 as 1 and 2.
    for (std::size_t i = pos + 1; i < ClassList.size(); ++i)
        ClassIndex.SetItem(ClassList[i]->Name, static_cast<int>(i) - 1);
    if (ClassIndex.Exists(cls.Name))
        ClassIndex.Delete(cls.Name);
    // Destroys the class, so cls must not be used after this.
    ClassList.erase(it);
}

void TClassList::RenameClassInModel(TCacheClass& cls, const std::string& newName) {
    // Goes first, while cls.Name is still the old key.
    ClassIndex.Rename(cls.Name, newName);
    cls.SetClassName(newName);
}

void TClassList::ClearClassModel() {
    ClassList.clear();
    ClassIndex.Clear();
}

std::string TClassList::GetClassNamesText() const {
    std::string text;
    for (const auto& cls : ClassList) {
        if (!text.empty())
            text += "\r\n";
        text += cls->Name;
    }
    return text;
}

std::string TClassList::ResolveClassName(const std::string& referenceName, const std::string& shortName,
                                         double serverVersionNumber) const {
    if (FindClass(shortName) || serverVersionNumber < 4 || shortName.find('.') != std::string::npos ||
        referenceName.find('.') == std::string::npos)
        return shortName;
    // From "Shop.Order", the short name "Item" becomes "Shop.Item" if that class is registered,
    // otherwise it stays "Item".
    const std::string inPackage = Format("%s.%s", {ClassPackageName(referenceName), shortName});
    return FindClass(inPackage) ? inPackage : shortName;
}

std::string TClassList::ClassPackageName(const std::string& name) {
    return ExtractPackageName(name);
}

bool TClassList::IsFormClassName(const std::string& name) const {
    return std::find(FormClassNames.begin(), FormClassNames.end(), name) != FormClassNames.end();
}

void TClassList::AddFormClassName(const std::string& name) {
    if (!IsFormClassName(name))
        FormClassNames.push_back(name);
}

void TClassList::RemoveFormClassName(const std::string& name) {
    FormClassNames.erase(std::remove(FormClassNames.begin(), FormClassNames.end(), name),
                         FormClassNames.end());
}

} // namespace fenrik
