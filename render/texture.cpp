// The texture table: single textures and tiled images in one fixed table of OpenGL textures,
// cached by name and reference counted, and restored after the context is re-created.
#include "render/texture.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "render/texture_layout.h"
#include "render/texture_table.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// Largest side for loadTexture when no maxSize option is given.
constexpr uint16_t defaultTextureMaxSize = 256;
constexpr GLint assumedMaxTextureSize = 256;  // when OpenGL does not say
constexpr int maxStaleErrors = 32;            // bound on draining old OpenGL errors
// Upper bound on the names reserveNamesUpTo asks for (1u << 20 is 1048576), so the reservation
// loop always ends.
constexpr uint32_t maxReservedNames = 1u << 20;

// What one loadTexture call asks for, after its options were applied.
struct TextureRequest {
    float scale;
    uint16_t maxSize;
    bool alpha;
};

// All module state. Each slot is either free (glName 0), a single texture (next ==
// slotSingleTexture), or one tile of a chain linked through next. Only a chain's first slot is
// named and reference counted.
struct TextureState {
    TextureSlot slots[textureSlotCount];
    float defaultScale = 1.0f;
    bool edgeClamp = false;
    bool reloading = false;  // tiled uploads go into the chain at reloadCursor
    int32_t reloadCursor = slotLastTile;
};

TextureState state;

// Each apply function writes one request field from one option's union member; optionRows picks
// the function by code.
void applyScale(TextureRequest* request, const TextureOption& option) {
    request->scale = option.number;
}
void applyMaxSize(TextureRequest* request, const TextureOption& option) {
    // Kept to 16 bits, the width of the request's maxSize.
    request->maxSize = uint16_t(option.integer);
}
void applyAlpha(TextureRequest* request, const TextureOption& option) {
    request->alpha = option.integer != 0;
}

struct OptionRow {
    TextureOptionCode code;
    void (*apply)(TextureRequest*, const TextureOption&);
};
// Indexed by TextureOptionCode: a new code without its row does not build.
constexpr OptionRow optionRows[] = {
    {TextureOptionCode::end, nullptr},
    {TextureOptionCode::scale, applyScale},
    {TextureOptionCode::maxSize, applyMaxSize},
    {TextureOptionCode::alpha, applyAlpha},
};
constexpr size_t optionRowCount = sizeof optionRows / sizeof optionRows[0];
static_assert(optionRowCount == size_t(TextureOptionCode::alpha) + 1);
static_assert(optionRows[size_t(TextureOptionCode::scale)].code == TextureOptionCode::scale);
static_assert(optionRows[size_t(TextureOptionCode::maxSize)].code == TextureOptionCode::maxSize);
static_assert(optionRows[size_t(TextureOptionCode::alpha)].code == TextureOptionCode::alpha);

// Options apply in order, so a later option of the same code overrides an earlier one. Reading
// stops at the first end code or unknown code, and every option after it is ignored.
void applyOptions(TextureRequest* request, std::initializer_list<TextureOption> options) {
    for (const TextureOption& option : options) {
        size_t code = size_t(option.code);
        if (option.code == TextureOptionCode::end || code >= optionRowCount) break;
        optionRows[code].apply(request, option);
    }
}

// Case-blind comparison that also needs equal length: after the loop both pointers must be at
// their terminators, so "abc" against "ABCD" is false.
bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

char* copyName(const char* name) {
    size_t length = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (copy) std::memcpy(copy, name, length);
    return copy;
}

// A slot is in use exactly when it holds an OpenGL name; freeSlot zeroes it.
bool isSlotInUse(int32_t index) { return state.slots[index].glName != 0; }

int32_t slotIndexByHandle(TextureHandle handle) {
    // Free slots also hold 0, so handle 0 must be rejected before the search or it would match
    // one.
    if (handle == 0) return -1;
    for (int32_t i = 0; i < textureSlotCount; i++) {
        if (state.slots[i].glName == handle) return i;
    }
    return -1;
}

int32_t firstFreeSlot() {
    for (int32_t i = 0; i < textureSlotCount; i++) {
        if (!isSlotInUse(i)) return i;
    }
    return -1;
}

// Only single textures with a stored name qualify. Alpha and scale must both match, so the same
// file loaded at two scales takes two slots.
int32_t findCachedTexture(const char* name, const TextureRequest& request) {
    for (int32_t i = 0; i < textureSlotCount; i++) {
        const TextureSlot& slot = state.slots[i];
        if (!isSlotInUse(i) || slot.next != slotSingleTexture || !slot.name) continue;
        if (slot.hasAlpha == (request.alpha ? 1 : 0) && slot.scale == request.scale &&
            sameNameIgnoringCase(slot.name, name))
            return i;
    }
    return -1;
}

int32_t findCachedTiledImage(const char* name, bool hasAlpha) {
    for (int32_t i = 0; i < textureSlotCount; i++) {
        const TextureSlot& slot = state.slots[i];
        // Excludes single textures, and so accepts tiles; the name test then leaves only chain
        // heads, the one tile loadTiledImage names.
        if (!isSlotInUse(i) || slot.next == slotSingleTexture || !slot.name) continue;
        if (slot.hasAlpha == (hasAlpha ? 1 : 0) && sameNameIgnoringCase(slot.name, name)) return i;
    }
    return -1;
}

// A tile further down a chain is reachable only through its image's first tile.
bool isChainHead(int32_t index) {
    for (int32_t i = 0; i < textureSlotCount; i++) {
        if (isSlotInUse(i) && state.slots[i].next == index) return false;
    }
    return true;
}

void freeSlot(int32_t index) {
    TextureSlot& slot = state.slots[index];
    glDeleteTextures(1, &slot.glName);
    slot.glName = 0;
    std::free(slot.name);
    slot.name = nullptr;
}

// Frees a single texture or a whole chain of tiles, starting at its first slot.
void freeChain(int32_t index) {
    // Follows next until it is not a table index. The step bound also ends the walk if a chain
    // ever loops back on itself.
    for (int32_t steps = 0; steps < textureSlotCount && index >= 0 && index < textureSlotCount;
         steps++) {
        int32_t next = state.slots[index].next;
        freeSlot(index);
        index = next;
    }
}

void releaseSlot(int32_t index) {
    // Releasing by a middle tile's name, an unknown handle or 0 does nothing.
    if (index < 0 || !isChainHead(index)) return;
    if (--state.slots[index].refCount > 0) return;
    freeChain(index);
}

GLuint generateName() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// side & (side - 1) clears the lowest set bit, so it is 0 only for one-bit values: 256 & 255 = 0,
// but 96 & 95 = 64.
bool isNonZeroPowerOfTwo(uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

GLenum formatOf(bool alpha) { return alpha ? GL_RGBA : GL_RGB; }

// Level 0 of a single texture from tightly packed rows; no mipmaps.
bool uploadSingle(GLuint glName, const ImageBuffer* image) {
    // Stale errors are drained first so the glGetError after glTexImage2D reports only this
    // upload.
    clearGLErrors();
    glBindTexture(GL_TEXTURE_2D, glName);
    // Rows are tightly packed, so alignment 1, and the unpack window is reset in case a tiled
    // upload left offsets.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    GLenum format = formatOf(image->hasAlpha != 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), image->width, image->height, 0, format,
                 GL_UNSIGNED_BYTE, image->pixels);
    if (glGetError() != GL_NO_ERROR) return false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

// A reload keeps the slot's own size and format, and its name and holders.
TextureHandle reloadSingle(int32_t index) {
    TextureSlot& slot = state.slots[index];
    // The slot's larger side as maxSize makes the power-of-two load reproduce the same size: a 128
    // x 64 slot gives maxSize 128.
    int32_t largest = slot.width > slot.height ? slot.width : slot.height;
    ImageLoadOptions options;
    options.scale = slot.scale;
    options.maxSize = uint16_t(largest);
    options.powerOfTwo = true;
    options.alpha = slot.hasAlpha != 0;
    ImageBuffer* image = loadImage(slot.name, options);
    if (!image) return 0;
    // The name and slot index stay the same; width and height change only if the upload succeeded.
    bool uploaded = isNonZeroPowerOfTwo(image->width) && isNonZeroPowerOfTwo(image->height) &&
                    uploadSingle(slot.glName, image);
    if (uploaded) {
        slot.width = slot.imageWidth = image->width;
        slot.height = slot.imageHeight = image->height;
    }
    freeImage(image);
    return uploaded ? slot.glName : 0;
}

void fillSingleSlot(TextureSlot* slot, char* name, const ImageBuffer* image, float scale,
                    GLuint glName) {
    slot->glName = glName;
    slot->name = name;
    slot->refCount = 1;
    slot->width = slot->imageWidth = image->width;
    slot->height = slot->imageHeight = image->height;
    slot->scale = scale;
    slot->hasAlpha = image->hasAlpha;
    slot->endOfRow = 0;
    slot->next = slotSingleTexture;
}

TextureHandle loadNewSingle(const char* name, const TextureRequest& request) {
    // A free slot is required before any file is read, so a full table fails without decoding.
    int32_t index = firstFreeSlot();
    if (index < 0) return 0;
    ImageLoadOptions options;
    options.scale = request.scale;
    options.maxSize = request.maxSize;
    options.powerOfTwo = true;
    options.alpha = request.alpha;
    ImageBuffer* image = loadImage(name, options);
    if (!image) return 0;
    char* nameCopy = nullptr;
    GLuint glName = 0;
    // The name is copied only for power-of-two sides, and an OpenGL name is generated only when
    // the copy exists. So glName 0 below covers a bad size, a failed copy and a failed
    // glGenTextures.
    if (isNonZeroPowerOfTwo(image->width) && isNonZeroPowerOfTwo(image->height))
        nameCopy = copyName(name);
    if (nameCopy) glName = generateName();
    if (glName == 0) {
        std::free(nameCopy);
        freeImage(image);
        return 0;
    }
    // The slot is filled before the upload so that a failed upload can be undone by releaseSlot:
    // refCount 1 drops to 0 and freeChain deletes the name and frees the name copy.
    fillSingleSlot(&state.slots[index], nameCopy, image, request.scale, glName);
    bool uploaded = uploadSingle(glName, image);
    freeImage(image);
    if (!uploaded) {
        releaseSlot(index);
        return 0;
    }
    return glName;
}

bool detectEdgeClamp() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || !version[0]) return false;
    // Reads the leading "major.minor" digits: "2.1" passes on the major digit, "1.2" on the minor
    // digit, and "1.1" fails.
    return version[0] > '1' || (version[1] && version[2] > '1');
}

// The slot for the next tile: a new one, or during a reload the next of the existing chain.
int32_t takeTileSlot(const TileRect& tile, int32_t imageWidth, int32_t imageHeight, bool hasAlpha) {
    // During a reload, tiles come back in the order they were first made and are written over the
    // existing chain, starting from reloadCursor.
    if (state.reloading) {
        int32_t index = state.reloadCursor;
        // The cursor leaves the table after the last tile, so an image that now yields more tiles
        // than its chain holds fails here.
        if (index < 0 || index >= textureSlotCount) return -1;
        state.reloadCursor = state.slots[index].next;
        return index;
    }
    int32_t index = firstFreeSlot();
    if (index < 0) return -1;
    GLuint glName = generateName();
    if (glName == 0) return -1;
    TextureSlot& slot = state.slots[index];
    // Resets every field, so endOfRow, name or scale left by a former occupant cannot carry over.
    slot = TextureSlot{};
    slot.glName = glName;
    slot.refCount = 1;
    slot.width = tile.width;
    slot.height = tile.height;
    slot.hasAlpha = hasAlpha ? 1 : 0;
    slot.next = slotLastTile;
    slot.imageWidth = imageWidth;
    slot.imageHeight = imageHeight;
    return index;
}

bool uploadTile(GLuint glName, const TileRect& tile, const uint8_t* pixels, GLenum format) {
    // With GL_UNPACK_ROW_LENGTH set to the full image width by the caller, these offsets select
    // the tile's rectangle inside the whole picture.
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, tile.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, tile.y);
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), tile.width, tile.height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) return false;
    // Wrapping is set per tile. Without clamp-to-edge the older GL_CLAMP is used.
    GLint wrap = state.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return true;
}

// Uploads every tile; first is the index of the first tile taken, also on failure, so that the
// caller can free what was made.
bool uploadTiles(TileCursor* cursor, const uint8_t* pixels, GLenum format, int32_t* first) {
    int32_t previous = -1;
    TileRect tile;
    while (tileCursorNext(cursor, &tile)) {
        int32_t index =
            takeTileSlot(tile, cursor->imageWidth, cursor->imageHeight, format == GL_RGBA);
        if (index < 0) return false;
        // Recorded before the tile's upload, so a failure in the very first tile still lets the
        // caller free it.
        if (*first < 0) *first = index;
        // On reload the chain keeps its links and row ends; only the pixels are replaced.
        if (!state.reloading) {
            if (previous >= 0) state.slots[previous].next = index;
            if (tile.endOfRow) state.slots[index].endOfRow = 1;
        }
        if (!uploadTile(state.slots[index].glName, tile, pixels, format)) return false;
        previous = index;
    }
    return true;
}

void resetUnpackWindow() {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// Generated names are never deleted. Taking every name below the largest one held before the
// reload keeps glGenTextures from handing one out to a new texture.
void reserveNamesUpTo(GLuint largest) {
    for (uint32_t i = 0; i < maxReservedNames; i++) {
        GLuint name = generateName();
        if (name == 0 || name >= largest) return;
    }
}

}  // namespace

TextureHandle loadTexture(const char* fileName, std::initializer_list<TextureOption> options) {
    if (!fileName) return 0;
    // Defaults: scale from setDefaultTextureScale, maxSize 256, RGB.
    TextureRequest request{state.defaultScale, defaultTextureMaxSize, false};
    applyOptions(&request, options);
    int32_t cached = findCachedTexture(fileName, request);
    if (cached >= 0) {
        // A cache hit adds a reference, so each loadTexture must be matched by one release.
        state.slots[cached].refCount++;
        return state.slots[cached].glName;
    }
    return loadNewSingle(fileName, request);
}

TextureHandle loadTiledImage(const char* fileName, uint32_t format) {
    if (!fileName || (format != GL_RGB && format != GL_RGBA)) return 0;
    bool hasAlpha = format == GL_RGBA;
    // A reload skips the cache, which would otherwise find the very chain being restored and
    // return it unchanged.
    if (!state.reloading) {
        int32_t cached = findCachedTiledImage(fileName, hasAlpha);
        if (cached >= 0) {
            state.slots[cached].refCount++;
            return state.slots[cached].glName;
        }
    }
    ImageLoadOptions options;
    options.alpha = hasAlpha;
    ImageBuffer* image = loadImage(fileName, options);
    if (!image) return 0;
    TextureHandle handle = uploadTiledImage(image->pixels, image->width, image->height, format);
    freeImage(image);
    // On reload the head already has its name. Only a new chain gets the copy, which also makes it
    // findable by findCachedTiledImage.
    if (handle == 0 || state.reloading) return handle;
    char* nameCopy = copyName(fileName);
    if (!nameCopy) {
        releaseTiledImage(handle);
        return 0;
    }
    // The handle is nonzero here, so slotIndexByHandle finds the chain head.
    state.slots[slotIndexByHandle(handle)].name = nameCopy;
    return handle;
}

TextureHandle uploadTiledImage(const uint8_t* pixels, int32_t width, int32_t height,
                               uint32_t format) {
    if (!pixels || (format != GL_RGB && format != GL_RGBA)) return 0;
    // Only ever set, never cleared: once a context with clamp-to-edge is seen, later tiles use it.
    if (detectEdgeClamp()) state.edgeClamp = true;
    GLint maxSize = assumedMaxTextureSize;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    TileCursor cursor;
    if (!tileCursorStart(&cursor, width, height, maxSize)) return 0;
    clearGLErrors();
    // Every tile reads from the same full-width buffer, shifted by the skip offsets in uploadTile.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int32_t first = -1;
    bool uploaded = uploadTiles(&cursor, pixels, format, &first);
    // Reset even on failure, so the next upload does not inherit a tile's offsets.
    resetUnpackWindow();
    if (!uploaded) {
        // Slots reused during a reload belong to a chain that still exists, so they are left in
        // place.
        if (!state.reloading && first >= 0) freeChain(first);
        return 0;
    }
    // first is a valid index whenever the loop uploaded at least one tile.
    return state.slots[first].glName;
}

void releaseTexture(TextureHandle handle) {
    // Released through the wrong call, a tiled image still goes as a whole: freeing only its
    // first tile would leave the rest of the chain behind.
    releaseSlot(slotIndexByHandle(handle));
}

void releaseTiledImage(TextureHandle handle) { releaseSlot(slotIndexByHandle(handle)); }

// For a tiled image this is its first tile only; getTiledImageSize gives the whole picture.
bool getTextureSize(TextureHandle handle, uint16_t* width, uint16_t* height) {
    int32_t index = slotIndexByHandle(handle);
    if (index < 0) return false;
    if (width) *width = uint16_t(state.slots[index].width);
    if (height) *height = uint16_t(state.slots[index].height);
    return true;
}

bool getTiledImageSize(TextureHandle handle, int32_t* width, int32_t* height) {
    int32_t index = slotIndexByHandle(handle);
    if (width) *width = index < 0 ? 0 : state.slots[index].imageWidth;
    if (height) *height = index < 0 ? 0 : state.slots[index].imageHeight;
    return index >= 0;
}

bool reloadAllTextures() {
    // Taken before any reload so that reserveNamesUpTo covers every name held at this point.
    GLuint largest = 0;
    for (const TextureSlot& slot : state.slots) {
        if (slot.glName > largest) largest = slot.glName;
    }
    // Single textures first, each under its own name; the first failure stops the whole reload.
    for (int32_t i = 0; i < textureSlotCount; i++) {
        if (isSlotInUse(i) && state.slots[i].next == slotSingleTexture && !reloadSingle(i))
            return false;
    }
    state.reloading = true;
    for (int32_t i = 0; i < textureSlotCount; i++) {
        const TextureSlot& slot = state.slots[i];
        // Only named chain heads pass, so each loaded tiled image is visited once. Unnamed images
        // from uploadTiledImage are skipped.
        if (!isSlotInUse(i) || slot.next == slotSingleTexture || !slot.name) continue;
        // takeTileSlot walks the existing chain from this head.
        state.reloadCursor = i;
        if (loadTiledImage(slot.name, formatOf(slot.hasAlpha != 0)) == 0) {
            // The flag is cleared on every exit so later loads are not treated as reload writes.
            state.reloading = false;
            return false;
        }
    }
    state.reloading = false;
    // Names of grabs that were not restored must not be handed out again while their owners
    // still hold them.
    reserveNamesUpTo(largest);
    return true;
}

void setDefaultTextureScale(float scale) { state.defaultScale = scale; }

const TextureSlot* textureSlotByHandle(uint32_t handle) {
    int32_t index = slotIndexByHandle(handle);
    return index < 0 ? nullptr : &state.slots[index];
}

const TextureSlot* textureSlotAt(int32_t index) {
    if (index < 0 || index >= textureSlotCount) return nullptr;
    return &state.slots[index];
}

int32_t textureSlotsInUse() {
    int32_t count = 0;
    // Counts every in-use slot, tiles included, so one tiled image may count several times.
    for (int32_t i = 0; i < textureSlotCount; i++) count += isSlotInUse(i) ? 1 : 0;
    return count;
}

bool edgeClampAvailable() { return state.edgeClamp; }

void clearGLErrors() {
    // At most maxStaleErrors reads, so the loop ends even if errors keep coming.
    for (int i = 0; i < maxStaleErrors && glGetError() != GL_NO_ERROR; i++) {}
}
