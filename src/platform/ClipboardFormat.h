#pragma once
// The program's clipboard format for class members: the member text as plain text, plus the same
// text under a private type of the format's name, which marks it as ours. Other programs' text
// lacks the mark and is not taken as members.

#include <QMimeData>

#include <memory>
#include <optional>
#include <string>

namespace fenrik {

inline constexpr char kMemberClipboardFormat[] = "TarvelDeveloperClipboardFormat";

// The text is in the code page, like every server text.
std::unique_ptr<QMimeData> MemberMimeData(const std::string& text);
// The text when the data carries the mark; none otherwise.
std::optional<std::string> MemberTextOf(const QMimeData* data);

// The system clipboard as the class editor reaches it; tests put their own.
class TClipboardService {
public:
    virtual ~TClipboardService() = default;
    virtual void SetMimeData(std::unique_ptr<QMimeData> data) = 0;
    // None when the clipboard cannot be read.
    virtual const QMimeData* MimeData() const = 0;
};

} // namespace fenrik
