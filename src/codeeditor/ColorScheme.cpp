/*
 * Keeps the attributes of a highlighter, copies them between schemes, stores them in the settings
 * hive and tells subscribers of changes. Each attribute points back to its scheme, and a setter
 * that alters a value calls the scheme's Changed. Inside BeginUpdate and EndUpdate that call only
 * sets pendingChange_, so Assign and LoadFromHive cause at most one round of notifications. The
 * two calls must be paired, or the scheme stays silent.
 */
#include "codeeditor/ColorScheme.h"

#include "codeeditor/Strings.h"
#include "platform/Errors.h"
#include "platform/SettingsHive.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>

namespace fenrik {
namespace {

// A value of another type than a number counts as missing: a damaged settings file must not
// keep the program from starting.
std::optional<int> ReadOptionalInteger(const THive& hive, const std::string& key, const std::string& name) {
    if (!hive.ValueExists(key, name))
        return std::nullopt;
    try {
        return hive.ReadInteger(key, name);
    } catch (const ERegistryError&) {
        return std::nullopt;
    }
}

} // namespace

void TSynHighlighterAttributes::SetForeground(TColor value) {
    if (foreground_ == value)
        return;
    foreground_ = value;
    owner_->Changed();
}

void TSynHighlighterAttributes::SetBackground(TColor value) {
    if (background_ == value)
        return;
    background_ = value;
    owner_->Changed();
}

void TSynHighlighterAttributes::SetStyle(int value) {
    if (style_ == value)
        return;
    style_ = value;
    owner_->Changed();
}

TColorScheme::~TColorScheme() = default;

// The scheme owns the attribute. It is allocated on its own, so the returned pointer stays good
// when the vector grows, for as long as the scheme lives.
TSynHighlighterAttributes* TColorScheme::AddAttribute(const std::string& name, int style) {
    attributes_.push_back(
        std::unique_ptr<TSynHighlighterAttributes>(new TSynHighlighterAttributes(this, name, style)));
    return attributes_.back().get();
}

std::vector<TSynHighlighterAttributes*> TColorScheme::SortedAttributes() const {
    std::vector<TSynHighlighterAttributes*> sorted;
    for (const auto& a : attributes_)
        sorted.push_back(a.get());
    // The stable sort leaves names that differ only in case in creation order. Find, in contrast,
    // compares names with their case.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return Lower(a->Name()) < Lower(b->Name()); });
    return sorted;
}

TSynHighlighterAttributes* TColorScheme::Find(const std::string& name) const {
    for (const auto& a : attributes_)
        if (a->Name() == name)
            return a.get();
    return nullptr;
}

void TColorScheme::Assign(const TColorScheme& source) {
    BeginUpdate();
    for (auto* a : SortedAttributes()) {
        if (const auto* s = source.Find(a->Name())) {
            a->SetForeground(s->Foreground());
            a->SetBackground(s->Background());
            a->SetStyle(s->Style());
        }
    }
    EndUpdate();
}

void TColorScheme::LoadFromHive(const THive& hive, const std::string& key) {
    if (!hive.KeyExists(key))
        return;
    BeginUpdate();
    for (auto* a : SortedAttributes()) {
        const std::string sub = key + "\\" + a->Name();
        // Leaves the loop, not the method, so that EndUpdate still runs. With attributes A, B and
        // C and no sub-key for B, A is loaded while B and C keep their values.
        if (!hive.KeyExists(sub))
            break;
        if (auto v = ReadOptionalInteger(hive, sub, text::kValueBackground))
            a->SetBackground(TColor(*v));
        if (auto v = ReadOptionalInteger(hive, sub, text::kValueForeground))
            a->SetForeground(TColor(*v));
        if (auto v = ReadOptionalInteger(hive, sub, text::kValueStyle))
            a->SetStyle(*v);
    }
    EndUpdate();
}

void TColorScheme::SaveToHive(THive& hive, const std::string& key) const {
    hive.CreateKey(key);
    for (const auto* a : SortedAttributes()) {
        const std::string sub = key + "\\" + a->Name();
        hive.CreateKey(sub);
        // Colours pass through a signed integer and keep their bits: clWindow, 0xFF000005, is
        // stored as -16777211, and the cast in LoadFromHive turns it back.
        hive.WriteInteger(sub, text::kValueBackground, int(a->Background()));
        hive.WriteInteger(sub, text::kValueForeground, int(a->Foreground()));
        hive.WriteInteger(sub, text::kValueStyle, a->Style());
    }
}

int TColorScheme::Subscribe(TListener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TColorScheme::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TColorScheme::BeginUpdate() {
    ++updateCount_;
}

void TColorScheme::EndUpdate() {
    // Updates nest, and only the outermost end notifies. The flag is cleared first, so that a
    // listener can open an update of its own.
    if (--updateCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        Changed();
    }
}

void TColorScheme::Changed() {
    if (updateCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    // A listener may unsubscribe while being told; walk a copy.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l.second();
}

} // namespace fenrik
