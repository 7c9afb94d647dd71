// Plays the board scene back through OpenGL: the board, the marker and the shadows in that
// order with the depth test off, then the spheres, halos, threat ghosts and particles far to
// near, and last the threat view's lines through the hovered peg, over everything.
#include <GL/gl.h>

#include "game/board_scene.h"
#include "shell/video.h"

namespace {

constexpr float lineWidth = 2.5f;
constexpr float lineShadowWidth = 5.0f;
constexpr float lineShadowAlpha = 0.6f;
constexpr float lineOvershoot = 0.35f;  // of a cell step, past each end cell

// A line's two ends, drawn a little past its end cells so that it reads as running through them.
void lineEnds(const OpenLine& line, Vec3 ends[2]) {
    const Vec3 a = cellCentre(line.ends[0]), b = cellCentre(line.ends[1]);
    Vec3 along;
    vec3Sub(&along, &b, &a);
    vec3AddScaled(&ends[0], &a, &along, -lineOvershoot / 3.0f);
    vec3AddScaled(&ends[1], &b, &along, lineOvershoot / 3.0f);
}

void drawLine(const OpenLine& line) {
    Vec3 ends[2];
    lineEnds(line, ends);
    glBegin(GL_LINES);
    for (const Vec3& end : ends) glVertex3f(end.x, end.y, end.z);
    glEnd();
}

// Thin lines in the owner's colour over a darker, wider stroke that keeps them visible on
// light spheres and boards. The colour is the middle of the owner's sphere picture, where it
// is lit evenly, so every skin's lines match its spheres.
void drawThreatLines() {
    const OpenLine* lines;
    const int32_t count = sceneThreatLines(&lines);
    if (count == 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(lineShadowWidth);
    glColor4f(0.0f, 0.0f, 0.0f, lineShadowAlpha);
    for (int32_t i = 0; i < count; ++i) drawLine(lines[i]);
    glEnable(GL_TEXTURE_2D);
    glLineWidth(lineWidth);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, sceneSphereTexture(lines[i].owner));
        glTexCoord2f(0.5f, 0.5f);
        drawLine(lines[i]);
    }
    glPopAttrib();
}

}  // namespace

void sceneDraw() {
    if (!sceneBoardObject()) return;  // not entered
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_FOG);
    applyPerspective();
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);

    Mat4 camera;
    sceneCameraMatrix(&camera, sceneElevation(), sceneAzimuth());
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(camera.m);

    const Vec3 light{1, -1, 0.5f};
    setLightDirection(&light);
    setAmbientLevel(0.75f);
    drawSceneObject(sceneBoardObject());

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (SceneObject* marker = sceneMarker()) drawSceneObject(marker);
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        if (SceneObject* shadow = scenePegShadow(peg)) drawSceneObject(shadow);

    drawDepthSorted();
    drawThreatLines();
}
