#pragma once
// Pictures as designs, projects and the running form's resources keep them: the graphic class of a
// picture and its data, written as bitmap file data.

#include "designer/BitmapFile.h"

#include <string>
#include <string_view>

namespace fenrik {

// Appends the picture to stream as bitmap file data: a JPEG (TJPEGImage), GIF (TGIFImage) or
// metafile (TMetafile, Metafiles.h) picture drawn into a bitmap of its own size, a GIF or a
// metafile with its palette; bitmaps (TBitmap) and icons (TIcon) as they are; other kinds write
// nothing. Data that cannot be decoded raises ETarvelUserError.
void SaveGraphicAsBitmap(const std::string& graphicClass, std::string_view data, std::string& stream);

// Decodes a JPEG picture. Raises ETarvelUserError for data that is no JPEG this program reads.
TPixelImage ReadJpegPicture(std::string_view data);
// Decodes an icon file at the given size (the closest image it holds, scaled), with transparency.
// Raises ETarvelUserError for data that is no icon.
TPixelImage ReadIconPicture(std::string_view data, int width, int height);

} // namespace fenrik
