// The intro's animation and its lifecycle; the picture is drawn in logo_intro_draw.cpp.
// The logo music fades out together with the picture, so that it has died away by the time
// the menu starts its own piece: the mixer holds the main thread until a fading piece has
// finished before it starts another.
#include "screens/logo_intro.h"

#include <GL/gl.h>

#include <cmath>

#include "audio/audio.h"
#include "render/draw2d_layout.h"
#include "render/texture.h"
#include "screens/logo_intro_draw.h"

namespace {

constexpr float logoGlideSeconds = 9.0f;

struct IntroState {
    IntroAnimation animation{};
    IntroPictures pictures{};
};
IntroState intro;

float logoOffset(float t) {
    if (t >= logoGlideSeconds) return 0.0f;
    const float left = logoGlideSeconds - t;
    return left * left * float(introBandWidth) / (logoGlideSeconds * logoGlideSeconds);
}

// Cloud i sways around a steady drift to the right and bobs with a swing that grows.
void placeCloud(IntroAnimation* a, int i, float t) {
    const float fi = float(i);
    a->cloudX[i] =
        25.0f * std::cos(2.0f * fi + 0.5f * t) + 9.0f * (fi + 10.0f) * t - 175.0f * (fi + 1.0f);
    a->cloudY[i] = 25.0f + (4.0f * t + 25.0f) * std::sin(0.5f * t + 2.0f * fi) +
                   15.0f * std::sin(2.5f * t - 5.0f * fi);
}

int cloudsPastTheBand(const IntroAnimation& a) {
    int past = 0;
    for (int i = 0; i < introCloudCount; i++)
        if (a.cloudX[i] > float(introBandWidth)) past++;
    return past;
}

void releasePictures(IntroPictures* pictures) {
    releaseTiledImage(pictures->logo);
    releaseTexture(pictures->clouds);
    releaseTexture(pictures->sky);
    *pictures = IntroPictures{};
}

bool loadPictures(IntroPictures* pictures) {
    pictures->logo = loadTiledImage("Kelvane_big.png", GL_RGB);
    if (pictures->logo) pictures->clouds = loadTexture("clouds128x128.png", {textureAlpha()});
    if (pictures->clouds) pictures->sky = loadTexture("bluesky_16x128.png", {textureAlpha(false)});
    if (pictures->sky) return true;
    releasePictures(pictures);
    return false;
}

}  // namespace

IntroAnimation introStart() {
    IntroAnimation a{};
    for (int i = 0; i < introCloudCount; i++) placeCloud(&a, i, 0.0f);
    a.logoX = logoOffset(0.0f);
    return a;
}

bool introAdvance(IntroAnimation* a, float frameSeconds) {
    const float t = a->time + frameSeconds;
    a->time = t;
    a->logoX = logoOffset(t);
    for (int i = 0; i < introCloudCount; i++) placeCloud(a, i, t);
    if (t < introFadeSeconds) {
        a->brightness = t;
        a->ending = false;
    } else if (cloudsPastTheBand(*a) < introCloudCount) {
        a->brightness = 1.0f;
    } else {
        if (!a->ending) {
            a->ending = true;
            a->fadeStart = t;
        }
        a->brightness = std::fmax(0.0f, a->fadeStart + introFadeSeconds - t);
    }
    return a->ending && t > a->fadeStart + introFadeSeconds;
}

bool introSkippedBy(IntroPressQuery pressed) {
    // Every press is asked for, none cut short, so that all of them are taken.
    const bool escape = pressed(InputCode::escape);
    const bool click = pressed(InputCode::leftButton);
    pressed(InputCode::activate);  // taken only: the menu activates its items with it
    return escape || click;
}

IntroLayout introLayout(int32_t w, int32_t h) {
    const LayoutSpace space = layoutSpaceFor(w, h, introBandWidth, 480);
    return {space.width, space.height, (space.height - 480) / 2 + introBandTop};
}

IntroScissorBox introScissorBox(int32_t w, int32_t h) {
    // The band's lower edge lies as far above the window's bottom as its top lies below the
    // window's top, so the OpenGL y (upwards) is the same product.
    const IntroLayout layout = introLayout(w, h);
    return {0, h * layout.bandTop / layout.height, w, h * introBandHeight / layout.height};
}

bool logoIntroEnter() {
    if (!loadPictures(&intro.pictures)) return false;
    intro.animation = introStart();
    playMusic(musicLogo);
    return true;
}

ScreenId logoIntroUpdate() {
    IntroAnimation& a = intro.animation;
    const bool wasEnding = a.ending;
    const bool over = introAdvance(&a, frameTime());
    if (a.ending && !wasEnding) fadeOutMusic();
    const bool skipped = introSkippedBy(wasPressed);
    if (over) return ScreenId::mainMenu;
    // During the last second the picture and the music are already fading to their end; a
    // skip then would have to cut a fading piece, which the mixer cannot restart cleanly.
    if (skipped && !a.ending) {
        setMusicVolume(0.0f);  // stops the piece now; the menu's playMusic sets the volume again
        return ScreenId::mainMenu;
    }
    return ScreenId::logoIntro;
}

void logoIntroDraw() { drawIntro(intro.animation, intro.pictures); }

void logoIntroLeave() { releasePictures(&intro.pictures); }

void registerLogoIntroScreen() {
    registerScreen(ScreenId::logoIntro,
                   Screen{logoIntroEnter, logoIntroUpdate, logoIntroDraw, logoIntroLeave});
}
