/*
 * Draws one quad in immediate mode, corners in the order (x0,y0), (x0,y1), (x1,y1), (x1,y0).
 */
#include <GL/gl.h>

#include "ui/quad.h"

void drawTexturedQuad(const TileQuad& q) {
    glBegin(GL_QUADS);
    // Each corner pairs s with x and t with y.
    glTexCoord2f(q.s0, q.t0);
    glVertex2f(q.x0, q.y0);
    glTexCoord2f(q.s0, q.t1);
    glVertex2f(q.x0, q.y1);
    glTexCoord2f(q.s1, q.t1);
    glVertex2f(q.x1, q.y1);
    glTexCoord2f(q.s1, q.t0);
    glVertex2f(q.x1, q.y0);
    glEnd();
}
