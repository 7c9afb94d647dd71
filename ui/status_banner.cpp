// The banner's slide: rest -> in -> rest when in place; a new text while one is shown sends
// the old one out first. The slide's progress is not reset between texts, so a text after a
// slide out comes in from the left and one after a fully shown text appears in place.
#include "ui/status_banner.h"

#include <cmath>

#include "foundation/memory.h"

namespace {

constexpr float waveSpeed = 3.0f;

}  // namespace

void bannerSlideSetText(BannerSlide* slide, char* text, int32_t width) {
    if (!slide->current) {
        slide->current = text;
        slide->currentWidth = width;
        slide->state = 1;
        return;
    }
    memoryRelease(slide->next);
    slide->next = text;
    slide->nextWidth = width;
    slide->state = -1;
}

void bannerSlideShowAtOnce(BannerSlide* slide, char* text, int32_t width) {
    bannerSlideFreeTexts(slide);
    slide->current = text;
    slide->currentWidth = width;
    slide->progress = slide->duration;
    slide->state = 0;
}

void bannerSlideUpdate(BannerSlide* slide, float seconds) {
    if (slide->state == 0) return;
    if (slide->state == 1 && slide->progress >= slide->duration) {
        slide->state = 0;
        return;
    }
    if (slide->progress <= 0.0f && slide->state == -1) {
        memoryRelease(slide->current);
        slide->current = nullptr;
        if (!slide->next) {
            slide->state = 0;
            return;
        }
        slide->current = slide->next;
        slide->currentWidth = slide->nextWidth;
        slide->next = nullptr;
        slide->progress = 0.0f;
        slide->state = 1;
    }
    slide->progress += float(slide->state) * seconds;
    if (slide->progress > slide->duration) slide->progress = slide->duration;
}

int32_t bannerSlideLeft(const BannerSlide* slide, int32_t inPlaceX) {
    const float d = slide->duration - slide->progress;
    const float travel = float(inPlaceX + slide->currentWidth);
    return int32_t(float(inPlaceX) - travel * d * d / (slide->duration * slide->duration));
}

void bannerSlideFreeTexts(BannerSlide* slide) {
    memoryRelease(slide->current);
    memoryRelease(slide->next);
    slide->current = nullptr;
    slide->next = nullptr;
}

int32_t bannerWaveY(int32_t baseY, float wavePhase, float u, int32_t lineHeight) {
    return int32_t(float(baseY) + std::sin(waveSpeed * wavePhase + u) * float(lineHeight / 2));
}
