#pragma once
// The stored data of an image list, as the common controls write it: a header ("IL", version,
// image count and capacity, growth, image size, background colour, flags, overlays), the image
// bitmap with the images four to a row, and for a masked list a monochrome mask bitmap of the same
// layout (a set bit is transparent). Written by the upgrade of older designs, read by the image-list
// wrapper.

#include "designer/BitmapFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fenrik {

inline constexpr std::uint32_t ImageListNoColor = 0xFFFFFFFF; // no background colour

struct TImageListData {
    int Width = 16;
    int Height = 16;
    int Grow = 4;
    bool Masked = true;
    std::uint32_t BkColor = ImageListNoColor; // 0x00BBGGRR
    std::vector<TPixelImage> Images;          // Width x Height each
    // One for each image of a masked list: Width x Height, 1 where the image is transparent.
    std::vector<std::vector<std::uint8_t>> Masks;
};

// Adds a bitmap the way the list adds one: cut into as many images as its width holds (at least
// one), each taken from the top left. A masked list takes the colour of the bitmap's bottom-left
// pixel as transparent, and those pixels become black in the image.
void AddBitmapToImageList(TImageListData& list, const TPixelImage& bitmap);
// Adds an icon already drawn at the list's size; pixels less than half opaque are transparent.
void AddIconToImageList(TImageListData& list, const TPixelImage& icon);

// Raises EBitmapError for a list that cannot be written (no size, too many images).
std::string WriteImageListData(const TImageListData& list);
// Raises EBitmapError for data that is no image list or is damaged.
TImageListData ReadImageListData(std::string_view bytes);

} // namespace fenrik
