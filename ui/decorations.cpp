// Flowers and snow as plain data: creation with the runtime generator's 15-bit draws, and
// their motion by the frame time. The drawing plays this data back (decorations_draw.cpp).
#include "ui/decorations.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "foundation/dyn_array.h"
#include "foundation/memory.h"
#include "foundation/runtime_random.h"
#include "shell/frame_loop.h"
#include "shell/skins.h"
#include "ui/decorations_draw.h"

namespace {

constexpr uint32_t firstFlowerCapacity = 8;
constexpr float pi = 3.14159265f;
// The openness changes by this much per second, so a full close-to-open swing takes ten seconds.
constexpr float openingPerSecond = 0.1f;

// Flakes fall below the 600-pixel picture before they wrap, so none pops in or out in sight.
constexpr float snowBottom = 616.0f;
constexpr float snowTop = -16.0f;
constexpr float swayPeriod = 6.28f;
// The sway is tuned at 60 frames a second, one sin(phase) pixel per frame.
constexpr float swayPixelsPerSecond = 60.0f;

// The program's one flower set. flowersDestroy zeroes it, so a null array means no set, and
// flowerCount then reports 0.
struct FlowerSet {
    DynArray* flowers;  // of Flower*
    DecorationTexture petal;
    float petalSize;  // the default size: the petal picture's height in texels
} flowerSet;

// created stays false until snowCreate succeeds, and the update, draw and accessor all check it.
struct Snow {
    bool created;
    DecorationTexture flake;
    Snowflake flakes[snowflakeCount];
} snow;

// The draws below map the 15-bit range 0..32767 onto each field's range, in this order.
float randomAngle() { return float(random15() / 91.0194); }                      // 0..360
float randomSpin() { return float(random15() / 1638.35 - 10.0); }                // -10..10
float randomOpen() { return float(random15() / 32767.0); }                       // 0..1
float randomTilt() { return float(random15() / 819.175 + 10.0); }                // 10..50
float randomAxisX() { return float(random15() / 32767.0); }                      // 0..1
float randomAxisY() { return float(random15() / 16383.5 - 1.0); }                // -1..1
double randomMenuFlowerSize() { return random15() / 2047 + 49; }                 // 49..65
double randomMenuFlowerY() { return random15() / 1638 + 460; }                   // 460..480
double randomMenuFlowerX() { return random15() / 204 + 460; }                    // 460..620
float randomFlakeX() { return float(random15() / 40); }                          // 0..819
float randomFlakeY() { return float(random15() / 54); }                          // 0..606
float randomFlakePhase() { return float(random15() / 5217.675); }                // 0..6.28
float randomFlakeSpeed() { return float((random15() / 65534.0 + 0.5) * 60.0); }  // 30..60

// Loads the skin's picture for a decoration entry with its insets; false when it fails.
bool loadDecorationTexture(const char* entry, DecorationTexture* out, uint16_t* height) {
    // A texture that loads but reports no size or a zero side is released as well, so a failure
    // keeps nothing.
    TextureHandle handle = loadTexture(skinResource(entry), {textureAlpha()});
    uint16_t w = 0, h = 0;
    if (!handle || !getTextureSize(handle, &w, &h) || w == 0 || h == 0) {
        releaseTexture(handle);
        return false;
    }
    *out = DecorationTexture{handle, 0.5f / w, 0.5f / h};
    if (height) *height = h;
    return true;
}

// Every field is set here before the options run, so any option overrides the random defaults.
// This includes the colour, whose default 255, 255, 255, 63 is 0xFFFFFF3F.
void setFlowerDefaults(Flower* f) {
    *f = Flower{};
    f->size = flowerSet.petalSize;
    f->colour[0] = f->colour[1] = f->colour[2] = 255;
    f->colour[3] = 63;
    f->angle = randomAngle();
    f->spin = randomSpin();
    f->open = randomOpen();
    f->tilt = randomTilt();
    f->tiltAxis[0] = randomAxisX();
    f->tiltAxis[1] = randomAxisY();
    f->openTarget = 1.0f;
}

void applyFlowerOptions(Flower* f, std::initializer_list<FlowerOption> options) {
    for (const FlowerOption& o : options) {
        switch (o.code) {
            // This break leaves only the switch, so an end entry is passed over and any later
            // entries are still applied.
            case FlowerOptionCode::end: break;
            case FlowerOptionCode::x: f->x = float(o.number); break;
            case FlowerOptionCode::y: f->y = float(o.number); break;
            case FlowerOptionCode::size: f->size = float(o.number); break;
            case FlowerOptionCode::colour:
                // The colour is unpacked from its most significant byte down. For 0xFFFFFF3F this
                // gives R, G and B as 255 and A as 63.
                for (int i = 0; i < 4; ++i) f->colour[i] = uint8_t(o.colour >> (24 - 8 * i));
                break;
            case FlowerOptionCode::spin: f->spin = float(o.number); break;
            case FlowerOptionCode::openTarget: f->openTarget = float(o.number); break;
            case FlowerOptionCode::pingPong: f->pingPong = o.flag; break;
        }
    }
}

// Keeps the angle in 0..360 however far a frame turned it, so it never grows without bound.
float wrapDegrees(float degrees) {
    // Example: -30 stays -30 under fmod and becomes 330, and 725 becomes 5.
    degrees = std::fmod(degrees, 360.0f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void openTowardsTarget(Flower* f, float dt) {
    // A ping-pong flower is never left at rest, because reaching the target flips it.
    if (f->open == f->openTarget && !f->pingPong) return;
    const float step = openingPerSecond * dt;
    const bool opening = f->open < f->openTarget;
    f->open += opening ? step : -step;
    // Returns while still short of the target. A step that reaches or passes it lands exactly on
    // it. Example: open 0.95 at target 1 with dt 1 goes to 1.05, is clamped to 1, and with
    // ping-pong the target becomes 0.
    if (opening ? f->open < f->openTarget : f->open > f->openTarget) return;
    f->open = f->openTarget;
    if (f->pingPong) f->openTarget = 1.0f - f->openTarget;
}

void fadeIn(Flower* f, float dt) {
    const float finalAlpha = f->colour[3];
    // The alpha rises by the final alpha per second, so it is full after one second. Example:
    // final alpha 63 with dt 0.25 gives level 15.75, drawn as 15.
    f->alphaLevel = std::fmin(f->alphaLevel + dt * finalAlpha, finalAlpha);
    f->alpha = uint8_t(f->alphaLevel);
}

void updateFlower(Flower* f, float dt) {
    f->angle = wrapDegrees(f->angle + dt * f->spin);
    openTowardsTarget(f, dt);
    fadeIn(f, dt);
}

}  // namespace

bool flowersCreate() {
    flowersDestroy();
    uint16_t height = 0;
    // The default petal size is the petal picture's height, which is read here.
    if (!loadDecorationTexture("petal", &flowerSet.petal, &height)) return false;
    flowerSet.petalSize = height;
    flowerSet.flowers = dynArrayCreate(sizeof(Flower*), firstFlowerCapacity);
    if (flowerSet.flowers) return true;
    // Releases the texture that has just loaded when the array cannot be made.
    flowersDestroy();
    return false;
}

void flowersDestroy() {
    // Each flower is released while the array can still be read, and only then is the array
    // destroyed.
    for (uint32_t i = 0; i < flowerCount(); ++i) memoryRelease(flowerAt(i));
    dynArrayDestroy(flowerSet.flowers);
    releaseTexture(flowerSet.petal.handle);
    flowerSet = FlowerSet{};
}

Flower* flowerAdd(std::initializer_list<FlowerOption> options) {
    if (!flowerSet.flowers) return nullptr;
    // The flower is allocated before its slot is appended, so a failed append releases it and
    // leaves the list as it was.
    auto* flower = static_cast<Flower*>(memoryAllocate(sizeof(Flower)));
    auto** slot = flower ? static_cast<Flower**>(dynArrayAppend(flowerSet.flowers)) : nullptr;
    if (!slot) {
        memoryRelease(flower);
        return nullptr;
    }
    *slot = flower;
    setFlowerDefaults(flower);
    applyFlowerOptions(flower, options);
    return flower;
}

void flowersUpdate() {
    const float dt = frameTime();
    for (uint32_t i = 0; i < flowerCount(); ++i) updateFlower(flowerAt(i), dt);
}

void flowersDraw() {
    if (!flowerSet.flowers) return;
    drawFlowers(static_cast<Flower* const*>(dynArrayFirst(flowerSet.flowers)), flowerCount(),
                flowerSet.petal, getCurrentSkin());
}

void arrangeMenuFlowers() {
    // The calendar time seeds std::srand before the draws, so each visit arranges the menu
    // differently.
    std::srand(unsigned(std::time(nullptr)));
    static const float largeFlowers[][2] = {{7, 317}, {90, 314}, {88, 450}, {193, 426}};
    for (const auto& at : largeFlowers)
        flowerAdd({flowerX(at[0]), flowerY(at[1]), flowerSize(randomMenuFlowerSize())});
    // The small ones open and close for ever near the lower right corner.
    for (int i = 0; i < 7; ++i) {
        const double y = randomMenuFlowerY();
        const double x = randomMenuFlowerX();
        // Each small flower is 16 across. Ping-pong keeps it opening and closing, starting from
        // its random openness towards 1.
        flowerAdd({flowerX(x), flowerY(y), flowerSize(16), flowerPingPong(true)});
    }
}

uint32_t flowerCount() { return flowerSet.flowers ? dynArrayCount(flowerSet.flowers) : 0; }

Flower* flowerAt(uint32_t index) {
    // Null both when there is no set and when the array gives no slot for the index.
    Flower** slot = flowerSet.flowers ? dynArrayAtAs<Flower*>(flowerSet.flowers, index) : nullptr;
    return slot ? *slot : nullptr;
}

PetalRing petalRing(int32_t skin, float petalSize) {
    if (skin == 1) return PetalRing{6, 60.0f, 0.0f};
    // Example: a 64-pixel petal sits 10 pixels out from the centre, and five petals 72 degrees
    // apart make a full turn.
    return PetalRing{5, 72.0f, petalSize / 6.4f};
}

// Half open (0.5) gives 15 degrees, since the sine term is then zero.
float petalLean(float open) { return 25.0f * std::sin((0.5f - open) * pi) + 15.0f; }

bool snowCreate() {
    snowDestroy();
    if (!loadDecorationTexture("flake", &snow.flake, nullptr)) return false;
    std::srand(unsigned(std::time(nullptr)));
    for (int32_t i = 0; i < snowflakeCount; ++i) {
        Snowflake& f = snow.flakes[i];
        f.x = randomFlakeX();
        f.y = randomFlakeY();
        // Gives each flake its own depth, spread evenly: flake 0 gets 0 and flake 49 gets 49 /
        // 0.49 = 100.
        f.depth = float(i / 0.49);
        f.phase = randomFlakePhase();
        f.speed = randomFlakeSpeed();
    }
    snow.created = true;
    return true;
}

void snowDestroy() {
    releaseTexture(snow.flake.handle);
    snow = Snow{};
}

void moveSnowflake(Snowflake* flake, float dt) {
    flake->phase += dt;
    // One subtraction per call keeps the phase in range for any frame shorter than the period.
    if (flake->phase > swayPeriod) flake->phase -= swayPeriod;
    flake->x += dt * swayPixelsPerSecond * std::sin(flake->phase);
    flake->y += dt * flake->speed;
    // Restarting at -16, above the picture, brings a wrapped flake back in from out of sight.
    if (flake->y > snowBottom) flake->y = snowTop;
}

void snowUpdate() {
    if (!snow.created) return;
    const float dt = frameTime();
    for (Snowflake& flake : snow.flakes) moveSnowflake(&flake, dt);
}

void snowDraw() {
    if (snow.created) drawSnowflakes(snow.flakes, snowflakeCount, snow.flake);
}

// Callers read the flakes in place, and snowDestroy leaves no data behind.
const Snowflake* snowflakes() { return snow.created ? snow.flakes : nullptr; }
