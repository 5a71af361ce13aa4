/*
 * Encodes small pictures in memory, so the tests that use them need no picture files. A test
 * describes its pixels with Picture() and passes the result to JpegData or IconData, while GifData
 * takes palette indices directly. The encoders keep no state between calls and return the file as
 * a string of raw bytes that may contain zeros. GIF and icon fields are put together byte by byte,
 * low byte first, so the byte order of the host does not matter.
 */
#pragma once
// Pictures made for the tests: JPEG data from libjpeg, GIF data from a small encoder of our own
// (literal codes only, a clear code every two pixels, so the code size never grows), icon files
// with one 32-bit image, and bitmaps.

#include "designer/BitmapFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fenrik::test {

// A picture of width x height whose pixel (x, y) is colour(x, y), 0xRRGGBB.
template <typename F> TPixelImage Picture(int width, int height, F colour) {
    TPixelImage p(width, height);
    // The top byte of the callback's value is dropped and alpha set to 0xFF. A test that wants a
    // transparent pixel sets it afterwards through At.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = 0xFF000000u | (colour(x, y) & 0xFFFFFF);
    return p;
}

// With gray set, only the lowest byte of a pixel is used, so the image should have equal channels.
inline std::string JpegData(const TPixelImage& image, int quality = 90, bool gray = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Must be set before jpeg_create_compress, which already reports errors through it. The
    // standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.Width);
    info.image_height = static_cast<JDIMENSION>(image.Height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so the colour space must be set before. It also resets the quality, so
    // jpeg_set_quality has to come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.Width) * 3);
    // jpeg_write_scanlines advances next_scanline, so the loop has no step of its own.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            if (gray) {
                row[x] = static_cast<unsigned char>(p & 0xFF);
            } else {
                row[x * 3] = static_cast<unsigned char>(p >> 16);
                row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
                row[x * 3 + 2] = static_cast<unsigned char>(p);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied once jpeg_finish_compress has flushed them. libjpeg allocates the
    // buffer but leaves freeing it to the caller, even after jpeg_destroy_compress.
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A GIF of indices into a palette of four colours (0xRRGGBB).
inline std::string GifData(int width, int height, const std::vector<std::uint8_t>& indices,
                           const std::uint32_t (&palette)[4]) {
    std::string out = "GIF89a";
    auto u16 = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(width);
    u16(height);
    out += static_cast<char>(0x91); // a global table of four colours
    out += '\0';
    out += '\0';
    for (std::uint32_t c : palette) {
        out += static_cast<char>(c >> 16);
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c);
    }
    out += ',';
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    out += '\0';
    out += '\x02'; // minimum code size: clear 4, end 5, three bits a code

    std::string codes;
    std::uint32_t acc = 0;
    int bits = 0;
    // Packs codes from the lowest bit up. Codes 4, 1 and 2 give 4 + 8 + 128 = 0x8C, which goes out
    // as one byte, and one bit is carried over.
    auto put = [&](std::uint32_t code) {
        acc |= code << bits;
        bits += 3;
        while (bits >= 8) {
            codes += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    // After a clear the first free code is 6, so two literals cannot fill the table up to 8, where
    // codes would grow to four bits.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            put(4);
        put(indices[i] & 3);
    }
    put(5);
    if (bits > 0)
        codes += static_cast<char>(acc & 0xFF);
    // GIF data comes in blocks of at most 255 bytes, each after its length: 300 bytes become
    // blocks of 255 and 45. A zero length ends them.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        out += static_cast<char>(n);
        out += codes.substr(at, n);
    }
    out += '\0';
    out += ';';
    return out;
}

// An icon file with one 32-bit image; pixels are 0xAARRGGBB.
inline std::string IconData(const TPixelImage& image) {
    std::string bitmap;
    auto u16 = [](std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    const int w = image.Width, h = image.Height;
    // A mask row has one bit a pixel and is padded to four bytes: a width of 16 takes 4 bytes, a
    // width of 33 takes 8.
    const std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    u32(bitmap, 40);
    u32(bitmap, static_cast<std::uint32_t>(w));
    // The height is doubled because an icon's header counts the colour rows and the mask rows
    // together.
    u32(bitmap, static_cast<std::uint32_t>(h * 2));
    u16(bitmap, 1);
    u16(bitmap, 32);
    u32(bitmap, 0);
    u32(bitmap, static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        u32(bitmap, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            u32(bitmap, image.At(x, y));
    // The mask follows the colours, also bottom row first. A set bit means transparent, and the
    // leftmost pixel has the highest bit: x = 9 is 0x40 in the second byte.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if ((image.At(x, y) >> 24) == 0)
                row[static_cast<std::size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
        bitmap += row;
    }
    std::string out;
    u16(out, 0);
    u16(out, 1);
    u16(out, 1);
    // Width and height have one byte each. 256 becomes 0, which the format reads as 256.
    out += static_cast<char>(w);
    out += static_cast<char>(h);
    out += '\0';
    out += '\0';
    u16(out, 1);
    u16(out, 32);
    u32(out, static_cast<std::uint32_t>(bitmap.size()));
    // The image starts after the 6-byte file header and one 16-byte directory entry.
    u32(out, 22);
    return out + bitmap;
}

} // namespace fenrik::test
