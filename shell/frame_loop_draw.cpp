// The fade overlay on screen: a quad over the whole window, whatever its size.
#include "shell/frame_loop_draw.h"

#include <GL/gl.h>

#include "shell/video.h"

// The state is left as set: each screen's draw sets up its own.
void drawFadeOverlay(const uint8_t colour[4]) {
    if (colour[3] == 0) return;
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_FLAT);
    const int32_t width = screenWidth(), height = screenHeight();
    set2DProjection(uint16_t(width), uint16_t(height));
    glColor4ubv(colour);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, height);
    glVertex2i(width, height);
    glVertex2i(width, 0);
    glEnd();
}
