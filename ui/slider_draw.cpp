// The volume sliders' pictures: the bar and mute cross from one atlas, and the pearl knob.
#include <GL/gl.h>

#include "render/texture.h"
#include "shell/settings.h"
#include "render/draw2d.h"
#include "shell/video.h"
#include "ui/slider.h"

namespace {

constexpr const char* atlasName = "volume3_deltacross.png";
constexpr const char* knobName = "perle_1a.png";
// Texture coordinates are given in rows of a 128-row atlas.
constexpr float atlasRow = 1.0f / 128.0f;
// Each bar takes 35 rows: music from row 0, sound from row 35.
constexpr float barRows = 35.0f * atlasRow;
constexpr float knobScale = 96.0f;  // drawn; the mouse uses 95

struct SliderGraphics {
    TextureHandle atlas = 0;
    TextureHandle knob = 0;
};
SliderGraphics graphics;

}  // namespace

// Frees first, so a second load replaces the old textures; both load or neither is kept.
bool sliderLoadGraphics() {
    sliderFreeGraphics();
    graphics.atlas = loadTexture(atlasName, {textureAlpha()});
    graphics.knob = loadTexture(knobName, {textureAlpha()});
    if (graphics.atlas && graphics.knob) return true;
    sliderFreeGraphics();
    return false;
}

void sliderFreeGraphics() {
    releaseTexture(graphics.atlas);
    releaseTexture(graphics.knob);
    // Back to 0 handles, so a later free or draw sees nothing loaded.
    graphics = SliderGraphics{};
}

void sliderDraw(int32_t userData) {
    const bool music = userData == musicSlider;
    const float volume = music ? appSettings.musicvolume : appSettings.noisevolume;
    const bool muted = music ? appSettings.musicmute : appSettings.noisemute;
    const float barTop = music ? 0.0f : barRows;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, graphics.atlas);
    const float w = float(sliderWidth);
    const float h = float(sliderHeight);
    const float scale = sliderScaleFor(screenWidth(), screenHeight());
    glPushMatrix();
    // Everything below is in the picture's own pixels, scaled up as the mouse code scales presses.
    glScalef(scale, scale, 1.0f);
    drawTileQuad({0, 0, w, h, 0, barTop, 1, barTop + barRows});
    // The mute cross covers picture pixels 4..25 by 4..28.
    if (muted) drawTileQuad({4, 4, 25, 28, 0, 70 * atlasRow, 21 * atlasRow, 94 * atlasRow});
    glBindTexture(GL_TEXTURE_2D, graphics.knob);
    glPushMatrix();
    // Knob's left edge: at volume 1 it is 96 + 32 - 6 = 122, so the 12-pixel knob spans 122..134.
    glTranslatef(volume * knobScale + 32.0f - 6.0f, 9.5f, 0.0f);
    drawTileQuad({0, 0, 12, 12, 0, 0, 1, 1});
    glPopMatrix();
    glPopMatrix();
}
