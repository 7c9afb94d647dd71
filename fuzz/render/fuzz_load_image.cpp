// Decoding any bytes as a picture and resampling the result. Input: three option bytes
// (target width, target height, flags) followed by the file. Only PNG files are decoded: the
// game's pictures are PNG, and other formats would only test the decoders of the library.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/texture.h"

namespace {

constexpr size_t optionBytes = 3;
// The decoder sets aside room for the size a header states before reading any pixel;
// larger pictures only measure the machine's memory.
constexpr uint64_t maxFuzzedPixels = uint64_t(1) << 22;

bool isPngWithinBudget(const uint8_t* file, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || std::memcmp(file, signature, 8) != 0) return false;
    auto bigEndian = [](const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    return uint64_t(bigEndian(file + 16)) * bigEndian(file + 20) <= maxFuzzedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < optionBytes) return 0;
    const uint8_t* file = data + optionBytes;
    const size_t fileSize = size - optionBytes;
    if (!isPngWithinBudget(file, fileSize)) return 0;

    const uint8_t flags = data[2];
    ImageLoadOptions options;
    options.alpha = flags & 1;
    options.powerOfTwo = flags & 2;
    if (flags & 4) options.maxSize = uint16_t(1 + data[0]);
    if (flags & 8) options.scale = float(data[1]) / 64.0f;
    ImageBuffer* image = loadImageFromMemory(file, fileSize, options);
    if (!image) return 0;
    resampleImage(image, uint16_t(1 + data[0] % 64), uint16_t(1 + data[1] % 64));
    freeImage(image);
    return 0;
}
