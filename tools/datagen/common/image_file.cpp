// PNG writing with libpng; no text chunks or times, so the output is reproducible.
#include "tools/datagen/common/image_file.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace {

// On error libpng jumps back to the setjmp, where the structures are freed and false is returned.
// On success, rows go out top to bottom as 8-bit RGBA without interlacing.
bool writeRows(FILE* file, const RgbaImage& image, int compressionLevel) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// The file is closed even when writing failed; true needs both a complete write and a clean close.
bool writePng(const std::string& path, const RgbaImage& image, int compressionLevel) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = writeRows(file, image, compressionLevel);
    return std::fclose(file) == 0 && written;
}

// NaN and values at or below 0 give 0, since the comparison with 0 fails for them. Values of 1 and
// above give 255, and the rest round: 0.5 gives 128.
uint8_t channelByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return uint8_t(std::lround(value * 255.0f));
}
