#pragma once
// The clipboard service on the application's clipboard.

#include "platform/ClipboardFormat.h"

namespace fenrik {

class TQtClipboard : public TClipboardService {
public:
    void SetMimeData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* MimeData() const override;
};

} // namespace fenrik
