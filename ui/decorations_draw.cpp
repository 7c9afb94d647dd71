// Flowers and flakes played back as textured quads. Each routine sets the state it needs and
// leaves it set, as every screen's draw sets up its own state.
#include "ui/decorations_draw.h"

#include <GL/gl.h>

namespace {

constexpr float flakeHalf = 8.0f;  // flakes are 16 x 16 pixels

void beginDecoration(TextureHandle texture, GLenum destinationFactor) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, destinationFactor);
    glShadeModel(GL_FLAT);
}

// The petal stands on its base at the flower's centre and reaches out along +y; the top of
// the picture is its tip.
void drawPetalQuad(float size, const DecorationTexture& t) {
    const float half = size / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(t.du, t.dv);
    glVertex2f(-half, size);
    glTexCoord2f(t.du, 1.0f - t.dv);
    glVertex2f(-half, 0.0f);
    glTexCoord2f(1.0f - t.du, 1.0f - t.dv);
    glVertex2f(half, 0.0f);
    glTexCoord2f(1.0f - t.du, t.dv);
    glVertex2f(half, size);
    glEnd();
}

void drawFlower(const Flower& f, const DecorationTexture& petal, int32_t skin) {
    const PetalRing ring = petalRing(skin, f.size);
    glColor4ub(f.colour[0], f.colour[1], f.colour[2], f.alpha);
    glPushMatrix();
    glTranslatef(f.x, f.y, 0.0f);
    glRotatef(f.tilt, f.tiltAxis[0], f.tiltAxis[1], f.tiltAxis[2]);
    for (int32_t i = 0; i < ring.petals; ++i) {
        glPushMatrix();
        glRotatef(f.angle + float(i) * ring.stepDegrees, 0.0f, 0.0f, 1.0f);
        glTranslatef(0.0f, ring.offset, 0.0f);
        glRotatef(petalLean(f.open), 1.0f, 0.0f, 0.0f);
        drawPetalQuad(f.size, petal);
        glPopMatrix();
    }
    glPopMatrix();
}

}  // namespace

void drawFlowers(Flower* const* flowers, uint32_t count, const DecorationTexture& petal,
                 int32_t skin) {
    if (count == 0) return;
    beginDecoration(petal.handle, GL_ONE_MINUS_SRC_ALPHA);
    for (uint32_t i = 0; i < count; ++i) drawFlower(*flowers[i], petal, skin);
}

void drawSnowflakes(const Snowflake* flakes, int32_t count, const DecorationTexture& flake) {
    beginDecoration(flake.handle, GL_ONE);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    for (int32_t i = 0; i < count; ++i) {
        const float x = float(int32_t(flakes[i].x));
        const float y = float(int32_t(flakes[i].y));
        const float z = float(int32_t(flakes[i].depth));
        glTexCoord2f(flake.du, flake.dv);
        glVertex3f(x - flakeHalf, y + flakeHalf, z);
        glTexCoord2f(flake.du, 1.0f - flake.dv);
        glVertex3f(x - flakeHalf, y - flakeHalf, z);
        glTexCoord2f(1.0f - flake.du, 1.0f - flake.dv);
        glVertex3f(x + flakeHalf, y - flakeHalf, z);
        glTexCoord2f(1.0f - flake.du, flake.dv);
        glVertex3f(x + flakeHalf, y + flakeHalf, z);
    }
    glEnd();
}
