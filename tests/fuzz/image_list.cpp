// Random bytes into the image-list reader: it must read a list or refuse the data, never crash,
// hang or allocate beyond what the data can hold. A list it reads writes and reads back to the
// same images and masks.
#include "designer/ImageListData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fenrik::TImageListData list;
    try {
        list = fenrik::ReadImageListData(bytes);
    } catch (const fenrik::EBitmapError&) {
        return 0;
    }
    const fenrik::TImageListData again = fenrik::ReadImageListData(fenrik::WriteImageListData(list));
    if (again.Images.size() != list.Images.size() || again.Masked != list.Masked ||
        again.Width != list.Width || again.Height != list.Height)
        std::abort();
    for (std::size_t i = 0; i < list.Images.size(); ++i) {
        if (again.Images[i].Pixels != list.Images[i].Pixels)
            std::abort();
        if (list.Masked && again.Masks[i] != list.Masks[i])
            std::abort();
    }
    return 0;
}
