// Decorations drawn over a screen's background: flowers (rings of petals that tilt, turn,
// open and close and fade in; six-armed crystals with the winter skin) and falling snow.
// There is one flower set and one snow set in the program; the main menu and the game
// screen create, update, draw and destroy them. Both draw in a 2D projection set by the
// caller. Random values are 15-bit draws (foundation/runtime_random.h).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "foundation/option_list.h"
#include "shell/settings.h"  // ColourRGBA

// A ring of petals round its centre. Fields are public for the drawing and the tests; the
// set owns every flower from flowerAdd until flowersDestroy.
struct Flower {
    float x, y;         // centre in the caller's projection
    float size;         // length of a petal
    uint8_t colour[4];  // R, G, B tint; A is the final alpha and the fade-in per second
    uint8_t alpha;      // current alpha
    float alphaLevel;   // fade-in accumulator
    float angle;        // degrees the ring is turned about its centre, 0..360
    float spin;         // degrees per second
    float openTarget;   // openness the petals move towards
    float open;         // 0 closed .. 1 fully open
    int16_t pingPong;   // on: a reached target becomes 1 - target
    float tilt;         // degrees the flower's plane leans about tiltAxis
    float tiltAxis[3];
};

// Flower options as (code, value) pairs; later ones win. Fields not given keep their
// defaults: size the petal texture's height, colour 0xFFFFFF3F, spin, open, angle and tilt
// random, open target 1, ping-pong off.
enum class FlowerOptionCode : uint8_t {
    end = 0,
    x = 1,
    y = 2,
    size = 3,
    colour = 4,
    spin = 5,
    openTarget = 6,
    pingPong = 7,
};
struct FlowerOption {
    FlowerOptionCode code;
    union {
        double number;
        ColourRGBA colour;
        int16_t flag;
    };
};
constexpr FlowerOption flowerNumberOption(FlowerOptionCode code, double value) {
    return optionWith(code, &FlowerOption::number, value);
}
constexpr FlowerOption flowerX(double x) { return flowerNumberOption(FlowerOptionCode::x, x); }
constexpr FlowerOption flowerY(double y) { return flowerNumberOption(FlowerOptionCode::y, y); }
constexpr FlowerOption flowerSize(double size) {
    return flowerNumberOption(FlowerOptionCode::size, size);
}
constexpr FlowerOption flowerSpin(double degreesPerSecond) {
    return flowerNumberOption(FlowerOptionCode::spin, degreesPerSecond);
}
constexpr FlowerOption flowerOpenTarget(double target) {
    return flowerNumberOption(FlowerOptionCode::openTarget, target);
}
constexpr FlowerOption flowerColour(ColourRGBA colour) {
    return optionWith(FlowerOptionCode::colour, &FlowerOption::colour, colour);
}
constexpr FlowerOption flowerPingPong(bool on) {
    return optionWith(FlowerOptionCode::pingPong, &FlowerOption::flag, int16_t(on ? 1 : 0));
}

// The empty flower set and the skin's petal texture; false (nothing kept) when it fails.
bool flowersCreate();
void flowersDestroy();  // harmless when never created
// Adds a flower; null (the set unchanged) when memory runs out or the set does not exist.
Flower* flowerAdd(std::initializer_list<FlowerOption> options);
void flowersUpdate();
void flowersDraw();
// The main menu's eleven flowers, seeded from the calendar time.
void arrangeMenuFlowers();
// The flowers in list order (drawing order); null past the end or without a set.
uint32_t flowerCount();
Flower* flowerAt(uint32_t index);

// How a skin lays out a flower's petals: five petals set off from the centre, or (winter,
// skin 1) six arms from the centre, which make the flower a crystal.
struct PetalRing {
    int32_t petals;
    float stepDegrees;  // between neighbouring petals
    float offset;       // from the centre to each petal's base
};
PetalRing petalRing(int32_t skin, float petalSize);
// Degrees each petal leans out of the flower's plane: 40 closed, -10 fully open.
float petalLean(float open);

struct Snowflake {
    float x, y;   // centre in the 800 x 600 projection
    float depth;  // 0..100, drawn as z
    float phase;  // radians of the sideways sway, 0..6.28
    float speed;  // pixels per second downwards
};
constexpr int32_t snowflakeCount = 50;

// The skin's flake texture and fifty scattered flakes; false (nothing kept) on failure.
bool snowCreate();
void snowDestroy();  // harmless when never created
void snowUpdate();
void snowDraw();
// The flakes (snowflakeCount of them); null without snow.
const Snowflake* snowflakes();
// One flake's motion over dt seconds: it sways sideways by the same distance per second at
// any frame rate, falls at its speed, and past the bottom (y 616) starts again at y -16.
void moveSnowflake(Snowflake* flake, float dt);
