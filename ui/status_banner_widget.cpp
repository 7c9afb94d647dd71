// The one status banner of the game screen: its font, its slide and its waving letters.
#include <GL/gl.h>

#include <cstring>

#include "foundation/memory.h"
#include "render/draw2d.h"
#include "render/font.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "ui/status_banner.h"

namespace {

// bannerWaveY multiplies the phase by 3, so wrapping at about a whole turn shifts the sine by
// about three whole turns and the wave barely jumps.
constexpr float fullTurn = 6.28318f;

struct Banner {
    BitmapFont* font = nullptr;
    int32_t lineHeight = 0;
    // No texts, progress 0 (hidden), lasting bannerSlideSeconds.
    BannerSlide slide{nullptr, nullptr, 0, 0, 0, 0.0f, bannerSlideSeconds};
    bool wave = false;
    float wavePhase = 0.0f;
    char* detail = nullptr;  // owned
    uint32_t picture = 0;    // not owned
};
Banner banner;

// measureText measures in the current style, so the banner font is set first; 0 for a null text or
// no font.
int32_t widthInBannerFont(const char* text) {
    if (!text || !banner.font) return 0;
    setTextStyle({textFont(banner.font)});
    return measureText(text);
}

// The detail's lines under the banner's line, each on its own.
void drawDetailLines(int32_t x, int32_t y) {
    // Each line is drawn one lineHeight below the previous, the first below the banner's; a
    // trailing '\n' leaves an empty rest that ends the loop.
    const char* line = banner.detail;
    while (line && *line) {
        const char* end = std::strchr(line, '\n');
        const int32_t length = end ? int32_t(end - line) : int32_t(std::strlen(line));
        y += banner.lineHeight;
        drawText(int16_t(x), int16_t(y), "%.*s", length, line);
        line = end ? end + 1 : nullptr;
    }
}

void drawWavingLetters(const char* text, int32_t x, int32_t baseY) {
    // u counts in widths of "M", so the wave follows position rather than letter count; a zero "M"
    // width leaves u at 0.
    const int32_t mWidth = measureText("M");
    float u = 0.0f;
    for (const char* c = text; *c; c++) {
        const char letter[2] = {*c, '\0'};
        const int32_t width = measureText(letter);
        drawText(int16_t(x), int16_t(bannerWaveY(baseY, banner.wavePhase, u, banner.lineHeight)),
                 "%s", letter);
        x += width;
        if (mWidth > 0) u += float(width) / float(mWidth);
    }
}

}  // namespace

// Destroys first, so creating again frees the old font and texts; the line height comes from the
// loaded font.
bool statusBannerCreate() {
    statusBannerDestroy();
    banner.font = loadFont(appSettings.fontFile);
    if (!banner.font) return false;
    setTextStyle({textFont(banner.font)});
    banner.lineHeight = getLineHeight();
    banner.slide.state = 0;
    return true;
}

void statusBannerDestroy() {
    bannerSlideFreeTexts(&banner.slide);
    memoryRelease(banner.detail);
    // The picture is only forgotten, not released, since the caller owns it.
    banner.picture = 0;
    banner.detail = nullptr;
    releaseFont(banner.font);
    banner.font = nullptr;
}

// A null or failed copy has width 0 and counts as no text: a shown text slides out and nothing
// follows.
void statusBannerSetText(const char* text) {
    char* copy = text ? memoryCopyText(text) : nullptr;
    bannerSlideSetText(&banner.slide, copy, widthInBannerFont(copy));
}

void statusBannerShowText(const char* text) {
    char* copy = text ? memoryCopyText(text) : nullptr;
    bannerSlideShowAtOnce(&banner.slide, copy, widthInBannerFont(copy));
}

void statusBannerShowDetail(const char* text) {
    memoryRelease(banner.detail);
    // An empty detail is kept as null, so drawing skips it.
    banner.detail = text && *text ? memoryCopyText(text) : nullptr;
}

void statusBannerSetPicture(uint32_t texture) { banner.picture = texture; }

namespace {

// The picture in a square a line high at (x, y); returns where the text starts after it.
int32_t drawPicture(int32_t x, int32_t y) {
    if (!banner.picture) return x;
    const float side = float(banner.lineHeight), left = float(x), top = float(y);
    // Saves the texture, blend and colour state so text drawing afterwards starts from what it
    // was.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, banner.picture);
    glColor4f(1, 1, 1, 1);
    drawTileQuad({left, top, left + side, top + side, 0, 0, 1, 1});
    glPopAttrib();
    // A quarter line of gap: with lineHeight 24 the text starts 30 pixels right of x.
    return x + banner.lineHeight + banner.lineHeight / 4;
}

}  // namespace

void statusBannerSetWave(bool wave) {
    banner.wave = wave;
    banner.wavePhase = 0.0f;
}

void statusBannerUpdate() {
    const float seconds = frameTime();
    banner.wavePhase += seconds;
    // Keeps the phase small so the float keeps its precision over a long game.
    if (banner.wavePhase > fullTurn) banner.wavePhase -= fullTurn;
    // Quick animations slide the texts in and out in half the time.
    bannerSlideUpdate(&banner.slide, seconds * animationPace());
}

void statusBannerDraw() {
    const BannerSlide& slide = banner.slide;
    // Nothing to draw without a text or detail, or without the font.
    if ((!slide.current && !banner.detail) || !banner.font) return;
    const int32_t w = screenWidth();
    const int32_t h = screenHeight();
    // In place at a fortieth of the width and a thirtieth of the height: 32 and 32 in a 1280 by
    // 960 window.
    const int32_t inPlaceX = w / 40;
    const int32_t y = h / 30;
    set2DProjection(uint16_t(w), uint16_t(h));
    const int32_t slid = bannerSlideLeft(&slide, inPlaceX);
    // The picture is drawn only with a text and slides with it.
    const int32_t x = slide.current ? drawPicture(slid, y) : slid;
    glDisable(GL_FOG);
    glShadeModel(GL_FLAT);
    setTextStyle({textFont(banner.font), textColour(0xFFFFFFFF), textVAlign(alignTop),
                  textHAlign(alignLeft)});
    if (slide.current && banner.wave)
        drawWavingLetters(slide.current, x, y);
    else if (slide.current)
        drawText(int16_t(x), int16_t(y), "%s", slide.current);
    // Detail lines stay at the in-place x and do not slide.
    drawDetailLines(inPlaceX, y);
}
