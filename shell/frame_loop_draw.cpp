// The fade overlay on screen: a quad over the whole 640 x 480 layout space, which the 2D
// projection stretches over the window at any resolution.
#include "shell/frame_loop_draw.h"

#include <GL/gl.h>

#include "shell/video.h"

namespace {

constexpr uint16_t layoutWidth = 640;
constexpr uint16_t layoutHeight = 480;

}  // namespace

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
    set2DProjection(layoutWidth, layoutHeight);
    glColor4ubv(colour);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, layoutHeight);
    glVertex2i(layoutWidth, layoutHeight);
    glVertex2i(layoutWidth, 0);
    glEnd();
}
