// The intro's frame: the sky band, the logo over it and the clouds clipped to the band, all
// darkened by the brightness of the fades.
#include <GL/gl.h>

#include "render/draw2d.h"
#include "screens/logo_intro_draw.h"
#include "shell/video.h"

namespace {

constexpr float cloudWidth = 128.0f;
constexpr float cloudHeight = 64.0f;

void texturedQuad(float width, float height, float v0, float v1) {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, v0);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, v0);
    glVertex2f(width, 0.0f);
    glTexCoord2f(1.0f, v1);
    glVertex2f(width, height);
    glTexCoord2f(0.0f, v1);
    glVertex2f(0.0f, height);
    glEnd();
}

void prepareState(const IntroLayout& layout) {
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    set2DProjection(uint16_t(layout.width), uint16_t(layout.height));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The logo glides from just past the window's right edge to the middle of the band.
float logoLeft(const IntroLayout& layout, float logoX) {
    const float middle = float(layout.width - introBandWidth) / 2.0f;
    return middle + logoX * (float(layout.width) - middle) / float(introBandWidth);
}

// The clouds cross the whole band in the same time however long it is.
float cloudLeft(const IntroLayout& layout, float cloudX) {
    return cloudX * float(layout.width) / float(introBandWidth);
}

void drawClouds(const IntroLayout& layout, const IntroAnimation& a, TextureHandle clouds) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const IntroScissorBox box = introScissorBox(screenWidth(), screenHeight());
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, clouds);
    for (int i = 0; i < introCloudCount; i++) {
        const float v0 = float(i % 2) * 0.5f;
        glPushMatrix();
        glTranslatef(cloudLeft(layout, a.cloudX[i]), a.cloudY[i], 0.0f);
        texturedQuad(cloudWidth, cloudHeight, v0, v0 + 0.5f);
        glPopMatrix();
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace

void drawIntro(const IntroAnimation& a, const IntroPictures& pictures) {
    const IntroLayout layout = introLayout(screenWidth(), screenHeight());
    prepareState(layout);
    glColor4f(a.brightness, a.brightness, a.brightness, 1.0f);
    glTranslatef(0.0f, float(layout.bandTop), 0.0f);
    glBindTexture(GL_TEXTURE_2D, pictures.sky);
    texturedQuad(float(layout.width), float(introBandHeight), 0.0f, 1.0f);
    glPushMatrix();
    glTranslatef(logoLeft(layout, a.logoX), 0.0f, 0.0f);
    drawTiledImage(pictures.logo);
    glPopMatrix();
    drawClouds(layout, a, pictures.clouds);
}
