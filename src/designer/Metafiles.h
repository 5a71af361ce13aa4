#pragma once
// Metafile pictures: placeable Windows metafiles drawn by libwmf, enhanced metafiles by libemf2svg,
// each as SVG text that Qt SVG renders into a bitmap of the metafile's own size (at 96 pixels an
// inch), with the metafile's palette when it has one. Both libraries read outside input, so each
// stands behind a decoder of ours that checks the file's structure before the library sees it,
// caps the bitmap's size before anything is allocated and refuses what it cannot draw with
// ETarvelUserError.

#include "designer/BitmapFile.h"

#include <string_view>

namespace fenrik {

class TMetafileDecoder {
public:
    virtual ~TMetafileDecoder() = default;
    // The format's name in messages: "WMF", "EMF".
    virtual const char* Kind() const = 0;
    // Whether the data begin as this format's files do.
    virtual bool Recognises(std::string_view data) const = 0;
    // The picture drawn at its own size on white. Text is drawn with the fonts of the program's
    // application object (a GUI one). Raises ETarvelUserError.
    virtual TPixelImage Draw(std::string_view data) const = 0;
};

const TMetafileDecoder& WmfDecoder();
const TMetafileDecoder& EmfDecoder();

// Draws a metafile of either format. Raises ETarvelUserError, also for data neither recognises.
TPixelImage ReadMetafilePicture(std::string_view data);

} // namespace fenrik
