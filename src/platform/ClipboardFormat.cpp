#include "platform/ClipboardFormat.h"

#include "platform/CodePage.h"

namespace fenrik {

std::unique_ptr<QMimeData> MemberMimeData(const std::string& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(ToQString(text));
    data->setData(QString::fromLatin1(kMemberClipboardFormat),
                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

std::optional<std::string> MemberTextOf(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kMemberClipboardFormat)))
        return std::nullopt;
    // The plain text is what is read, as from any clipboard; the mark only says it is ours.
    return FromQString(data->text());
}

} // namespace fenrik
