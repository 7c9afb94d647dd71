// The shape of a menu's panel: a rounded rectangle whose four corner centres drift on their own
// sine curves, as the vertices of one triangle fan per pass.
#include <cmath>

#include "ui/menu.h"

namespace {

constexpr float pi = 3.14159265f;
constexpr float quarterTurn = pi / 2.0f;
constexpr float wobbleScale = 0.66f;
constexpr float shadowOffset = 12.0f;
constexpr float chordLength = 3.0f;  // roughly the pixels between two vertices of a corner

struct FanWriter {
    PanelVertex* out;
    uint32_t capacity;
    uint32_t count;

    void add(float x, float y, ColourRGBA colour) {
        if (count < capacity) out[count] = {x, y, colour};
        count++;
    }
};

struct CornerCentres {
    float left, top, right, bottom;
};

// A step that keeps the chords of a corner about 3 pixels long and divides the quarter
// circle evenly. Below a radius of 3 the chord rule has no answer: a single step then.
float angularStep(int32_t radius) {
    float step = 1.0f;
    if (radius > 0) step = std::asin(std::fmin(chordLength / float(radius), 1.0f));
    const int32_t divisions = int32_t(quarterTurn / step);
    return quarterTurn / float(divisions + 1);
}

CornerCentres cornerCentres(const Menu* menu, float shift) {
    const float r = float(menu->cornerRadius);
    const float a = float(menu->margin) * wobbleScale * float(menu->wobble);
    const float phase = menu->phase;
    CornerCentres c{};
    c.left = float(menu->left) + r + a * std::cos(-phase) + shift;
    c.top = float(menu->top) + r + a * std::sin(1.1f * phase) + shift;
    c.right = float(menu->left + menu->width) - r + a * std::cos(1.2f * phase) + shift;
    c.bottom = float(menu->top + menu->height) - r + a * std::sin(1.3f * phase) + shift;
    return c;
}

void addArc(FanWriter* fan, float cx, float cy, float r, float from, float upTo, float step,
            ColourRGBA colour) {
    for (float t = from; t <= upTo; t += step)
        fan->add(cx + r * std::cos(t), cy + r * std::sin(t), colour);
}

ColourRGBA halfBright(ColourRGBA c) {
    const uint32_t r = (c >> 24) / 2;
    const uint32_t g = ((c >> 16) & 0xFF) / 2;
    const uint32_t b = ((c >> 8) & 0xFF) / 2;
    return (r << 24) | (g << 16) | (b << 8) | (c & 0xFF);
}

ColourRGBA shadowColour(ColourRGBA panel) { return (panel & 0xFF) / 2; }

}  // namespace

uint32_t menuPanelFan(const Menu* menu, PanelPass pass, PanelVertex* out, uint32_t capacity) {
    if (!menu) return 0;
    const bool shadow = pass == PanelPass::shadow;
    const ColourRGBA edge = shadow ? shadowColour(menu->panelColour) : menu->panelColour;
    const ColourRGBA dark = shadow ? edge : halfBright(menu->panelColour);
    const CornerCentres c = cornerCentres(menu, shadow ? shadowOffset : 0.0f);
    const float r = float(menu->cornerRadius);
    const float step = angularStep(menu->cornerRadius);
    FanWriter fan{out, capacity, 0};
    fan.add(c.left, c.top, edge);
    addArc(&fan, c.left, c.top, r, pi, 1.5f * pi + pi / 1000.0f, step, edge);
    addArc(&fan, c.right, c.top, r, 1.5f * pi, 2.0f * pi + pi / 100.0f, step, edge);
    addArc(&fan, c.right, c.bottom, r, 0.0f, quarterTurn + pi / 1000.0f, step, dark);
    addArc(&fan, c.left, c.bottom, r, quarterTurn, pi + pi / 100.0f, step, dark);
    fan.add(c.left - r, c.top, edge);
    return fan.count;
}
