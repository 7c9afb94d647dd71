// The status banner: the one line of status text at the top left of the game screen (whose
// turn it is, who won). A new text slides the old one out to the left and then slides in
// itself; the letters can wave. The game screen creates it on entry, updates and draws it
// every frame, and destroys it when it leaves. Main thread only.
#pragma once
#include <cstdint>

// With the menu font (appSettings.fontFile); false when the font does not load.
bool statusBannerCreate();
void statusBannerDestroy();                  // the font and both texts; harmless when never created
void statusBannerSetText(const char* text);  // copied; null (or a failed copy) is no text
// The text in place at once, without a slide: for texts that follow the player's keys (a
// replay's moves), which a slide would leave behind.
void statusBannerShowText(const char* text);
// Lines under the banner's, in place at once and never waving (a replay's verdicts); a '\n'
// starts the next line. Null or "" is none. Kept until replaced; gone with the banner.
void statusBannerShowDetail(const char* text);
void statusBannerSetWave(bool wave);  // also restarts the wave
// A picture a line high before the banner's text, sliding with it (a game for two: the sphere
// of the player to move); 0 for none. Not owned: the caller keeps it alive while it is set.
void statusBannerSetPicture(uint32_t texture);
void statusBannerUpdate();
void statusBannerDraw();

// The slide as plain data, which the functions above run on their one banner.
// state: 1 sliding in (or shown), -1 sliding out, 0 at rest. progress runs from 0 (hidden)
// to duration (in place); it keeps its value between texts.
struct BannerSlide {
    char* current;                    // owned
    char* next;                       // owned; waits for current to slide out
    int32_t currentWidth, nextWidth;  // in pixels of the banner font
    int32_t state;
    float progress;
    float duration;
};
constexpr float bannerSlideSeconds = 1.0f;

// Takes ownership of text (may be null).
void bannerSlideSetText(BannerSlide* slide, char* text, int32_t width);
// Replaces every text with text, in place and at rest.
void bannerSlideShowAtOnce(BannerSlide* slide, char* text, int32_t width);
void bannerSlideUpdate(BannerSlide* slide, float seconds);
// Left edge of the text: -width when hidden, inPlaceX when in place, slowing towards the end.
int32_t bannerSlideLeft(const BannerSlide* slide, int32_t inPlaceX);
void bannerSlideFreeTexts(BannerSlide* slide);
// Height of a waving letter that starts u widths of "M" into the text.
int32_t bannerWaveY(int32_t baseY, float wavePhase, float u, int32_t lineHeight);
