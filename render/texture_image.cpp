// Decoding and resampling of pictures: the part of the texture module that needs no OpenGL.
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "render/texture.h"
#include "render/texture_layout.h"

namespace {

constexpr uint32_t maxImageSide = 65535;  // ImageBuffer sides are 16-bit
constexpr int splineTaps = 4;             // source pixels per axis for one target pixel

const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t pngMaxChunkLength = 0x7FFFFFFF;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isPng(const uint8_t* bytes, size_t size) {
    return size >= sizeof pngSignature && std::memcmp(bytes, pngSignature, 8) == 0;
}

// The PNG decoder takes a short read for a full one, so a chunk running past the end of the
// file would have it skip up to two gigabytes of nothing. A PNG is only decoded when every
// chunk up to IEND lies within the bytes, and when its first chunk, IHDR, states sides the
// ImageBuffer can hold (before the decoder sets aside room for them).
bool isDecodablePng(const uint8_t* bytes, size_t size) {
    size_t at = sizeof pngSignature;
    bool first = true;
    while (at + 8 <= size) {
        uint32_t length = bigEndian32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (length > pngMaxChunkLength || length + size_t(12) > size - at) return false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length < 8) return false;
            if (bigEndian32(type + 4) > maxImageSide || bigEndian32(type + 8) > maxImageSide)
                return false;
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += length + size_t(12);
    }
    return false;
}

// The whole file in memory (malloc), so that it can be checked before it is decoded.
uint8_t* readWholeFile(const char* fileName, size_t* size) {
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    if (!file) return nullptr;
    int length = SDL_RWseek(file, 0, RW_SEEK_END);
    uint8_t* bytes = nullptr;
    if (length > 0 && SDL_RWseek(file, 0, RW_SEEK_SET) == 0)
        bytes = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (bytes && SDL_RWread(file, bytes, 1, length) != length) {
        std::free(bytes);
        bytes = nullptr;
    }
    SDL_RWclose(file);
    *size = bytes ? size_t(length) : 0;
    return bytes;
}

// A surface format with the bytes of each pixel in memory as R, G, B, A.
SDL_Surface* createRgbaTemplate() {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                0xFF000000);
#else
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF000000, 0x00FF0000, 0x0000FF00,
                                0x000000FF);
#endif
}

ImageBuffer* allocateImage(uint32_t width, uint32_t height, bool alpha) {
    auto* image = static_cast<ImageBuffer*>(std::calloc(1, sizeof(ImageBuffer)));
    if (!image) return nullptr;
    size_t channels = alpha ? 4 : 3;
    image->pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * channels));
    if (!image->pixels) {
        std::free(image);
        return nullptr;
    }
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->hasAlpha = alpha ? 1 : 0;
    return image;
}

// Copies an RGBA surface row by row through its pitch, dropping A unless alpha is kept.
ImageBuffer* imageFromRgbaSurface(SDL_Surface* rgba, bool alpha) {
    ImageBuffer* image = allocateImage(uint32_t(rgba->w), uint32_t(rgba->h), alpha);
    if (!image) return nullptr;
    if (SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) != 0) {
        freeImage(image);
        return nullptr;
    }
    const size_t channels = alpha ? 4 : 3;
    uint8_t* out = image->pixels;
    for (int y = 0; y < rgba->h; y++) {
        const uint8_t* in = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; x++, in += 4, out += channels) std::memcpy(out, in, channels);
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return image;
}

ImageBuffer* convertSurface(SDL_Surface* decoded, bool alpha) {
    if (uint32_t(decoded->w) > maxImageSide || uint32_t(decoded->h) > maxImageSide) return nullptr;
    if (decoded->w < 1 || decoded->h < 1) return nullptr;
    SDL_Surface* format = createRgbaTemplate();
    if (!format) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurface(decoded, format->format, 0);
    SDL_FreeSurface(format);
    if (!rgba) return nullptr;
    ImageBuffer* image = imageFromRgbaSurface(rgba, alpha);
    SDL_FreeSurface(rgba);
    return image;
}

ImageBuffer* fitToOptions(ImageBuffer* image, const ImageLoadOptions& options) {
    uint32_t width = 0;
    uint32_t height = 0;
    imageTargetSize(image->width, image->height, options, &width, &height);
    if (width == image->width && height == image->height) return image;
    if (!resampleImage(image, uint16_t(width), uint16_t(height))) {
        freeImage(image);
        return nullptr;
    }
    return image;
}

// Decodes a file's bytes into an ImageBuffer of the size the options ask for. typeHint is the
// file's extension, which only matters to formats without a signature of their own.
ImageBuffer* decodeBytes(const uint8_t* bytes, size_t size, const char* typeHint,
                         const ImageLoadOptions& options) {
    if (size == 0 || size > size_t(INT32_MAX)) return nullptr;
    if (isPng(bytes, size) && !isDecodablePng(bytes, size)) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes, int(size));
    if (!source) return nullptr;
    SDL_Surface* decoded = IMG_LoadTyped_RW(source, 1, const_cast<char*>(typeHint));
    if (!decoded) return nullptr;
    ImageBuffer* image = convertSurface(decoded, options.alpha);
    SDL_FreeSurface(decoded);
    if (!image) return nullptr;
    return fitToOptions(image, options);
}

float positivePart(float u) { return u > 0.0f ? u : 0.0f; }
float cube(float u) { return u * u * u; }

// The cubic B-spline weight.
float splineWeight(float t) {
    return (cube(positivePart(t + 2)) - 4 * cube(positivePart(t + 1)) + 6 * cube(positivePart(t)) -
            4 * cube(positivePart(t - 1))) /
           6;
}

int32_t clampIndex(int32_t index, int32_t size) {
    if (index < 0) return 0;
    if (index >= size) return size - 1;
    return index;
}

// The four source indices and weights one target row or column reads from: computed once per
// row and per column instead of once per pixel.
struct SplineTaps {
    int32_t index[splineTaps];
    float weight[splineTaps];
};

// Columns weigh R(n - dx), rows R(dy - m), for n and m from -1 to 2.
void computeTaps(SplineTaps* taps, uint32_t newSize, uint32_t oldSize, bool rows) {
    for (uint32_t j = 0; j < newSize; j++) {
        float position = float(j) * float(oldSize) / float(newSize);
        int32_t whole = int32_t(position);
        float fraction = position - float(whole);
        for (int k = 0; k < splineTaps; k++) {
            int32_t offset = k - 1;
            taps[j].index[k] = clampIndex(whole + offset, int32_t(oldSize));
            taps[j].weight[k] = rows ? splineWeight(fraction - float(offset))
                                     : splineWeight(float(offset) - fraction);
        }
    }
}

// One target pixel: the sum over the 4 x 4 source pixels of value x column weight x row
// weight, truncated. Channels is a constant so that the inner loops unroll.
template <size_t Channels>
void resamplePixel(const uint8_t* pixels, size_t rowBytes, const SplineTaps& row,
                   const SplineTaps& column, uint8_t* out) {
    float sums[Channels] = {};
    for (int m = 0; m < splineTaps; m++) {
        const uint8_t* sourceRow = pixels + size_t(row.index[m]) * rowBytes;
        const float rowWeight = row.weight[m];
        for (int n = 0; n < splineTaps; n++) {
            const uint8_t* source = sourceRow + size_t(column.index[n]) * Channels;
            const float columnWeight = column.weight[n];
            for (size_t c = 0; c < Channels; c++)
                sums[c] += float(source[c]) * columnWeight * rowWeight;
        }
    }
    for (size_t c = 0; c < Channels; c++) {
        int32_t value = int32_t(sums[c]);
        out[c] = uint8_t(value > 255 ? 255 : value);
    }
}

template <size_t Channels>
void resampleRows(const ImageBuffer* image, const SplineTaps* rows, const SplineTaps* columns,
                  uint32_t newWidth, uint32_t newHeight, uint8_t* out) {
    const size_t rowBytes = size_t(image->width) * Channels;
    for (uint32_t i = 0; i < newHeight; i++) {
        for (uint32_t j = 0; j < newWidth; j++, out += Channels)
            resamplePixel<Channels>(image->pixels, rowBytes, rows[i], columns[j], out);
    }
}

}  // namespace

ImageBuffer* loadImage(const char* fileName, const ImageLoadOptions& options) {
    if (!fileName) return nullptr;
    size_t size = 0;
    uint8_t* bytes = readWholeFile(fileName, &size);
    if (!bytes) return nullptr;
    const char* dot = std::strrchr(fileName, '.');
    ImageBuffer* image = decodeBytes(bytes, size, dot ? dot + 1 : nullptr, options);
    std::free(bytes);
    return image;
}

ImageBuffer* loadImageFromMemory(const void* data, size_t size, const ImageLoadOptions& options) {
    if (!data) return nullptr;
    return decodeBytes(static_cast<const uint8_t*>(data), size, nullptr, options);
}

bool resampleImage(ImageBuffer* image, uint16_t newWidth, uint16_t newHeight) {
    if (!image || !image->pixels || newWidth == 0 || newHeight == 0) return false;
    if (image->width == 0 || image->height == 0) return false;
    const size_t channels = image->hasAlpha ? 4 : 3;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(newWidth) * newHeight * channels));
    auto* columns = static_cast<SplineTaps*>(std::malloc(sizeof(SplineTaps) * newWidth));
    auto* rows = static_cast<SplineTaps*>(std::malloc(sizeof(SplineTaps) * newHeight));
    if (!pixels || !columns || !rows) {
        std::free(pixels);
        std::free(columns);
        std::free(rows);
        return false;
    }
    computeTaps(columns, newWidth, image->width, false);
    computeTaps(rows, newHeight, image->height, true);
    if (channels == 4)
        resampleRows<4>(image, rows, columns, newWidth, newHeight, pixels);
    else
        resampleRows<3>(image, rows, columns, newWidth, newHeight, pixels);
    std::free(columns);
    std::free(rows);
    std::free(image->pixels);
    image->pixels = pixels;
    image->width = newWidth;
    image->height = newHeight;
    return true;
}

void freeImage(ImageBuffer* image) {
    if (!image) return;
    std::free(image->pixels);
    std::free(image);
}
