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

struct Flower;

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

// The skin's flake texture and fifty scattered flakes; false (nothing kept) on failure.
bool snowCreate();
void snowDestroy();  // harmless when never created
void snowUpdate();
void snowDraw();
