#pragma once
// Colours and font styles of a highlighter's attributes, shared by every editor that uses the
// highlighter, and their storage in the settings hive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fenrik {

class THive;
class TColorScheme;

// Colours keep the encoding the stored settings use: 0x00BBGGRR for a fixed colour,
// 0xFF000000 plus a system-colour index for a system colour, and clNone for no colour.
using TColor = std::uint32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// Font style bits as stored.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TSynHighlighterAttributes {
public:
    const std::string& Name() const { return name_; }
    TColor Foreground() const { return foreground_; }
    TColor Background() const { return background_; }
    int Style() const { return style_; }

    // Each setter tells the editors of the scheme when the value really changes.
    void SetForeground(TColor value);
    void SetBackground(TColor value);
    void SetStyle(int value);

private:
    friend class TColorScheme;
    TSynHighlighterAttributes(TColorScheme* owner, std::string name, int style)
        : owner_(owner), name_(std::move(name)), style_(style) {}

    TColorScheme* owner_;
    std::string name_;
    TColor foreground_ = clNone;
    TColor background_ = clNone;
    int style_ = 0;
};

class TColorScheme {
public:
    TColorScheme() = default;
    virtual ~TColorScheme();
    TColorScheme(const TColorScheme&) = delete;
    TColorScheme& operator=(const TColorScheme&) = delete;

    // Adds an attribute with a style and no colours; creation order is kept.
    TSynHighlighterAttributes* AddAttribute(const std::string& name, int style = 0);

    std::size_t Count() const { return attributes_.size(); }
    // In creation order.
    TSynHighlighterAttributes* Attribute(std::size_t index) const { return attributes_[index].get(); }
    // Sorted by name, ignoring case: the order of loading, saving and assignment.
    std::vector<TSynHighlighterAttributes*> SortedAttributes() const;
    TSynHighlighterAttributes* Find(const std::string& name) const;

    // Copies colours and styles of the attributes of the same name.
    void Assign(const TColorScheme& source);

    // Loads from the key (a path such as "\Software\Tarvel Developer\Color"). A missing key
    // changes nothing; loading stops at the first attribute whose sub-key is missing; a missing
    // value leaves its property as it is.
    void LoadFromHive(const THive& hive, const std::string& key);
    // Writes all three values of every attribute.
    void SaveToHive(THive& hive, const std::string& key) const;

    // Editors subscribe to repaint when any attribute changes.
    using TListener = std::function<void()>;
    int Subscribe(TListener listener);
    void Unsubscribe(int id);
    // Changes made between BeginUpdate and EndUpdate notify once at the end.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TSynHighlighterAttributes;
    void Changed();

    std::vector<std::unique_ptr<TSynHighlighterAttributes>> attributes_;
    std::vector<std::pair<int, TListener>> listeners_;
    int nextListenerId_ = 1;
    int updateCount_ = 0;
    bool pendingChange_ = false;
};

} // namespace fenrik
