// The main menu's frame: the background stretched over the window, the page, the credits,
// the skin's decoration, the version label and the tilted, bobbing title logo with shadows.
#include <GL/gl.h>

#include "foundation/text_table.h"
#include "render/draw2d.h"
#include "render/font.h"
#include "screens/main_menu.h"
#include "screens/main_menu_draw.h"
#include "shell/video.h"
#include "ui/credits.h"
#include "ui/decorations.h"
#include "ui/menu.h"

namespace {

constexpr ColourRGBA versionColour = 0xFFFFFF7F;  // white at half alpha
// Near-black with a faint red and blue tint, drawn at full alpha under each logo part.
constexpr float shadowRed = 0.05f, shadowGreen = 0.0f, shadowBlue = 0.05f;

constexpr int32_t flowerSpaceWidth = 640, flowerSpaceHeight = 480;
constexpr int32_t snowSpaceWidth = 800, snowSpaceHeight = 600;

// A layout space of that base size projected on the game's window.
LayoutSpace projectOnWindow(int32_t baseWidth, int32_t baseHeight) {
    // The title logo calls this only for its effect on the projection and does not use the space
    // it returns.
    return projectLayoutSpace(screenWidth(), screenHeight(), baseWidth, baseHeight);
}

void drawDecoration(int32_t decoration) {
    if (decoration == flowerDecoration) {
        const LayoutSpace space = projectOnWindow(flowerSpaceWidth, flowerSpaceHeight);
        // Moves the flowers from the 640 x 480 origin to the bottom right of the projected space.
        // For example, a space 800 wide shifts them 160 units right.
        glTranslatef(float(space.width - flowerSpaceWidth), float(space.height - flowerSpaceHeight),
                     0.0f);
        flowersDraw();
    } else if (decoration == snowDecoration) {
        const LayoutSpace space = projectOnWindow(snowSpaceWidth, snowSpaceHeight);
        // Repeats the 800-wide snow picture from the left edge. A space 1000 wide draws it at 0
        // and at 800, and the second copy runs past the edge. The push and pop make each translate
        // start from the same base.
        for (int32_t left = 0; left < space.width; left += snowSpaceWidth) {
            glPushMatrix();
            glTranslatef(float(left), 0.0f, 0.0f);
            snowDraw();
            glPopMatrix();
        }
    }
}

void drawVersionLabel(BitmapFont* font) {
    const int32_t w = screenWidth(), h = screenHeight();
    set2DProjection(uint16_t(w), uint16_t(h));
    setTextStyle({textFont(font), textVAlign(menuAlignBottom), textHAlign(menuAlignLeft),
                  textColour(versionColour)});
    // With no text size, the bounds give only the anchor point: left w/80 and bottom 472h/480. An
    // 800 x 600 window gives 10 and 590, and the bottom-left alignment sets the text above that
    // point.
    const ScreenRect at = versionLabelBounds(0, 0, w, h);
    drawText(int16_t(at.left), int16_t(at.bottom), "%s 1.1", getText("version"));
}

void drawTitleLogo(const MainMenuPictures& p, float logoAngle) {
    const TitleLogoPlacement& at = titleLogoPlacement;
    projectOnWindow(titleSpaceWidth, titleSpaceHeight);
    // The bob moves the origin down by 8·sin(2·angle), within ±8 units. Angle 45 gives +8. This
    // translate stays outside the push, so it is not undone by the pop.
    glTranslatef(at.originX, at.originY + titleLogoBobOffset(logoAngle), 0.0f);
    glPushMatrix();
    glRotatef(at.tiltDegrees, 0.0f, 0.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Each shadow is drawn before its logo so the logo covers it.
    glColor4f(shadowRed, shadowGreen, shadowBlue, 1.0f);
    drawTiledImage(p.shadow[0]);
    // The translates add up. Logo 1 is at (-2, -2), shadow 2 at (118, 58) and logo 2 at (116, 56)
    // from the origin, matching titleLogoBounds.
    glTranslatef(at.logoOffset, at.logoOffset, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawTiledImage(p.logo[0]);
    glTranslatef(at.part2X, at.part2Y, 0.0f);
    glColor4f(shadowRed, shadowGreen, shadowBlue, 1.0f);
    drawTiledImage(p.shadow[1]);
    glTranslatef(at.logoOffset, at.logoOffset, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawTiledImage(p.logo[1]);
    glPopMatrix();
}

}  // namespace

void drawMainMenu(const MainMenuFrame& frame) {
    // The back-to-front order is the background, the page, the credits over it, the decoration,
    // the version label, and the logo on top.
    drawBackgroundPicture(frame.pictures->background, 1.0f);
    menuDraw(frame.page);
    if (frame.credits) creditsDraw();
    drawDecoration(frame.decoration);
    drawVersionLabel(frame.pictures->versionFont);
    drawTitleLogo(*frame.pictures, frame.logoAngle);
}
