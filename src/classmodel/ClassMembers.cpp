/*
 * Translates between collection kinds and the dictionary's words for them, and copies member
 * records between classes. The copies share one template that assigns the whole record and then
 * puts the target's class name back; UDL texts bypass it.
 */
#include "classmodel/ClassMembers.h"

#include "classmodel/Strings.h"

#include <array>

namespace fenrik {

namespace {

// Indexed by collection kind; ckNone has no text.
constexpr std::array<std::string_view, 5> kCollectionWords = {
    text::kCollectionArray,
    text::kCollectionBinaryStream,
    text::kCollectionCharacterStream,
    text::kCollectionList,
    "",
};

} // namespace

// The position of the matching word is the kind itself, so the table must keep the order of the
// enum. The last entry is empty: an empty text answers ckNone, not current.
std::uint8_t CollectionKindOf(std::string_view text, std::uint8_t current) {
    for (std::size_t i = 0; i < kCollectionWords.size(); ++i)
        if (text == kCollectionWords[i])
            return static_cast<std::uint8_t>(i);
    return current;
}

// A kind beyond the table, such as 5, gives an empty text just as ckNone does.
std::string_view CollectionWord(std::uint8_t kind) {
    return kind < kCollectionWords.size() ? kCollectionWords[kind] : std::string_view();
}

namespace {

// Copies the whole record but leaves the target in its own class.
template <typename T> void CopyKeepingClassName(const T& source, T& target) {
    if (&source == &target)
        return;
    // Set aside because the assignment overwrites every field. Fields added to a record later are
    // copied without a change here.
    std::string className = std::move(target.ClassName);
    target = source;
    target.ClassName = std::move(className);
}

} // namespace

void CopyCacheProperty(const TCacheProperty& source, TCacheProperty& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheMethod(const TCacheMethod& source, TCacheMethod& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheQuery(const TCacheQuery& source, TCacheQuery& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheParameter(const TCacheParameter& source, TCacheParameter& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheIndex(const TCacheIndex& source, TCacheIndex& target) {
    CopyKeepingClassName(source, target);
}
void CopyForeignKey(const TForeignKey& source, TForeignKey& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheTrigger(const TCacheTrigger& source, TCacheTrigger& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheProjection(const TCacheProjection& source, TCacheProjection& target) {
    CopyKeepingClassName(source, target);
}
void CopyCacheUDLText(const TCacheUDLTextDefinition& source, TCacheUDLTextDefinition& target) {
    if (&source != &target)
        target = source;
}

} // namespace fenrik
