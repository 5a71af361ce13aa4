#pragma once
// Pictures as designs, projects and the running form's resources keep them: the graphic class of a
// picture and its data, written as bitmap file data.

#include "designer/BitmapFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

// A picture value as a design keeps it: the graphic class's name (a length byte and the name;
// Picture.Data has it, Glyph.Data does not and holds a bitmap), the data's size in four bytes,
// low first, and the picture's file data.
struct TPictureData {
    std::string GraphicClass;
    std::string_view Data; // empty when the stored size is below one: no picture
};
// None when the bytes end before what they announce.
std::optional<TPictureData> ReadPictureData(std::string_view bytes, bool named);

// The picture drawn at its own size for showing it: a bitmap, JPEG, GIF, icon or metafile of the
// graphic class. Raises ETarvelUserError for a class it does not draw or data it cannot decode.
TPixelImage DrawPicture(const std::string& graphicClass, std::string_view data);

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
