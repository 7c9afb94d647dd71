// Playing a menu back: the panel fans built by menuPanelFan, then every item in its colour.
#include <GL/gl.h>

#include "render/draw2d.h"
#include "render/font.h"
#include "shell/video.h"
#include "ui/menu.h"

namespace {

constexpr uint32_t fanCapacity = 2048;  // a corner radius of several hundred pixels fits

void setColour(ColourRGBA c) {
    glColor4ub(GLubyte(c >> 24), GLubyte(c >> 16), GLubyte(c >> 8), GLubyte(c));
}

void drawFan(const Menu* menu, PanelPass pass) {
    PanelVertex vertices[fanCapacity];
    uint32_t count = menuPanelFan(menu, pass, vertices, fanCapacity);
    if (count > fanCapacity) count = fanCapacity;
    glBegin(GL_TRIANGLE_FAN);
    for (uint32_t i = 0; i < count; i++) {
        setColour(vertices[i].colour);
        glTexCoord2f(0.5f, 0.5f);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

void drawPanel(const Menu* menu) {
    set2DProjection(uint16_t(menu->areaWidth), uint16_t(menu->areaHeight));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, menuPanelTexture());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    if (menu->panelShadow) drawFan(menu, PanelPass::shadow);
    drawFan(menu, PanelPass::panel);
}

ColourRGBA itemColour(const Menu* menu, const MenuItem& item) {
    return item.index == menu->selected && item.enabled ? item.highlightColour : item.colour;
}

void drawItem(const Menu* menu, const MenuItem& item) {
    const ColourRGBA colour = itemColour(menu, item);
    if (item.text) {
        if (!menu->font) return;  // text needs a font to be drawn
        setTextStyle({textColour(colour)});
        drawText(int16_t(item.x), int16_t(item.y), "%s", item.text);
        return;
    }
    if (!item.drawCallback && !item.image) return;
    glPushMatrix();
    glTranslatef(float(item.x), float(item.y), 0.0f);
    setColour(colour);
    if (item.drawCallback) {
        item.drawCallback(item.userData);
    } else {
        // Pictures with alpha need the blending that text and the panel would have set.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawTiledImage(item.image);
    }
    glPopMatrix();
}

}  // namespace

void menuDraw(const Menu* menu) {
    if (!menu) return;
    setTextStyle({textFont(menu->font), textHAlign(alignLeft), textVAlign(alignTop)});
    // Without a panel the caller's projection stays in force for the items.
    if (menu->panelColour & 0xFF) drawPanel(menu);
    const int32_t count = menuItemCount(menu);
    for (int32_t i = 0; i < count; i++) drawItem(menu, *menuItemAt(menu, i));
}
