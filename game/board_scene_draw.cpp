// Plays the board scene back through OpenGL: the board, the marker and the shadows in that
// order with the depth test off, then the spheres, halos, glows, threat ghosts and particles far
// to near, and last, over everything, the marker once more, faintly, the threat view's lines
// through the hovered peg and the rods through the won lines.
#include <GL/gl.h>

#include <cmath>

#include "game/board_scene.h"
#include "shell/video.h"

namespace {

constexpr float lineWidth = 2.5f;
constexpr float lineShadowWidth = 5.0f;
constexpr float lineShadowAlpha = 0.6f;
constexpr float lineOvershoot = 0.35f;  // of a cell step, past each end cell
// Drawn again over the spheres, the marker shows through those that stand in front of it.
constexpr float markerThroughAlpha = 0.4f;

// A won line's rod, in board units from its middle, with a bead on each of the line's sphere
// centres so that a rod seen end on still marks them. Three layers, each solid out to its
// inner size and fading out to its outer one: a glow, a dark outline over it that parts the rod
// from pale boards and white spheres, and a core in the winner's colour.
struct RodLayer {
    float solidHalfWidth, halfWidth;
    float solidBeadRadius, beadRadius;
    float alpha;
};
constexpr RodLayer rodGlow{0.3f, 0.6f, 0.45f, 0.8f, 0.9f};
constexpr RodLayer rodOutline{0.26f, 0.32f, 0.36f, 0.42f, 0.9f};
constexpr RodLayer rodCore{0.15f, 0.17f, 0.25f, 0.27f, 1.0f};
constexpr int32_t beadSegments = 16;
// A winner whose colour has no channel below this is pale: white spheres on pale ice would
// glow white on white, so their rod glows gold around its pale core instead.
constexpr float paleChannel = 0.5f;
constexpr RgbColour paleWinnersGlow{1.0f, 0.72f, 0.1f};
constexpr RgbColour black{0, 0, 0};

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

void useColour(const RgbColour& colour, float alpha) {
    glColor4f(colour.r, colour.g, colour.b, alpha);
}

// Thin lines in the owner's colour over a darker, wider stroke that keeps them visible on
// light spheres and boards.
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
    useColour(black, lineShadowAlpha);
    for (int32_t i = 0; i < count; ++i) drawLine(lines[i]);
    glLineWidth(lineWidth);
    for (int32_t i = 0; i < count; ++i) {
        useColour(sceneSphereColour(lines[i].owner), 1.0f);
        drawLine(lines[i]);
    }
    glPopAttrib();
}

// The marker once more, faintly, over the spheres: where a stack stands before the peg the ring
// still shows through it, and where nothing does it only brightens a little.
void drawMarkerThrough(const Vec3& light) {
    SceneObject* marker = sceneMarker();
    if (!marker) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setLightDirection(&light);
    const float* c = marker->colour;
    const float alpha = c[3];
    setSceneObjectColour(marker, c[0], c[1], c[2], alpha * markerThroughAlpha);
    drawSceneObject(marker);
    setSceneObjectColour(marker, c[0], c[1], c[2], alpha);
    glPopAttrib();
}

// Eye-space geometry of a won line: its rod's ends, a little past the end cells, and the
// centres of its spheres.
struct RodInEye {
    Vec3 ends[2];
    Vec3 centres[4];
};

RodInEye rodInEye(const OpenLine& line, const Mat4& camera) {
    RodInEye rod;
    Vec3 ends[2];
    lineEnds(line, ends);
    for (int i = 0; i < 2; ++i) mat4TransformPoint(&rod.ends[i], &camera, &ends[i]);
    const Vec3 a = cellCentre(line.ends[0]), b = cellCentre(line.ends[1]);
    Vec3 along;
    vec3Sub(&along, &b, &a);
    for (int i = 0; i < 4; ++i) {
        Vec3 centre;
        vec3AddScaled(&centre, &a, &along, float(i) / 3.0f);
        mat4TransformPoint(&rod.centres[i], &camera, &centre);
    }
    return rod;
}

// The point at + offset, as a vertex.
void vertexAt(const Vec3& at, const Vec3& offset) {
    Vec3 p;
    vec3Add(&p, &at, &offset);
    glVertex3f(p.x, p.y, p.z);
}

// One side of a band from a to b, from the offset "inner" out to "outer", the alpha going from
// innerAlpha to outerAlpha.
void drawBandStrip(const Vec3& a, const Vec3& b, const Vec3& inner, const Vec3& outer,
                   const RgbColour& colour, float innerAlpha, float outerAlpha) {
    useColour(colour, innerAlpha);
    vertexAt(a, inner);
    vertexAt(b, inner);
    useColour(colour, outerAlpha);
    vertexAt(b, outer);
    vertexAt(a, outer);
}

// A band from a to b facing the eye (at the origin): solid to the layer's inner half width,
// fading out to its outer one. Nothing when it is seen end on.
void drawBand(const Vec3& a, const Vec3& b, const RodLayer& layer, const RgbColour& colour) {
    Vec3 along, middle, side;
    vec3Sub(&along, &b, &a);
    vec3Add(&middle, &a, &b);
    vec3Cross(&side, &along, &middle);
    if (vec3Length(&side) < 1e-4f) return;
    vec3Normalize(&side);
    glBegin(GL_QUADS);
    for (float s : {-1.0f, 1.0f}) {
        Vec3 solid, edge;
        vec3Scale(&solid, &side, s * layer.solidHalfWidth);
        vec3Scale(&edge, &side, s * layer.halfWidth);
        drawBandStrip(a, b, Vec3{0, 0, 0}, solid, colour, layer.alpha, layer.alpha);
        drawBandStrip(a, b, solid, edge, colour, layer.alpha, 0.0f);
    }
    glEnd();
}

// A disc facing the eye: solid to the layer's inner radius, fading out to its outer one.
void drawBead(const Vec3& at, const RodLayer& layer, const RgbColour& colour) {
    const auto rim = [&](int32_t i, float radius) {
        const float angle = 2.0f * 3.1415927f * float(i) / float(beadSegments);
        glVertex3f(at.x + radius * std::cos(angle), at.y + radius * std::sin(angle), at.z);
    };
    glBegin(GL_TRIANGLE_FAN);
    useColour(colour, layer.alpha);
    glVertex3f(at.x, at.y, at.z);
    for (int32_t i = 0; i <= beadSegments; ++i) rim(i, layer.solidBeadRadius);
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int32_t i = 0; i <= beadSegments; ++i) {
        useColour(colour, layer.alpha);
        rim(i, layer.solidBeadRadius);
        useColour(colour, 0.0f);
        rim(i, layer.beadRadius);
    }
    glEnd();
}

void drawRodLayer(const RodInEye& rod, const RodLayer& layer, const RgbColour& colour) {
    drawBand(rod.ends[0], rod.ends[1], layer, colour);
    for (const Vec3& centre : rod.centres) drawBead(centre, layer, colour);
}

// The glow round a winner's rod: the winner's own colour, or gold round a pale winner.
RgbColour glowColour(const RgbColour& winner) {
    const float lowest = std::fmin(winner.r, std::fmin(winner.g, winner.b));
    return lowest >= paleChannel ? paleWinnersGlow : winner;
}

// The won lines, over everything, so that no stack hides them from any view: a rod through the
// centres of each line's spheres with a bead on each, in the winner's colour.
void drawWonLines() {
    const OpenLine* lines;
    const int32_t count = sceneWonLines(&lines);
    if (count == 0) return;
    Mat4 camera;
    glGetFloatv(GL_MODELVIEW_MATRIX, camera.m);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    for (int32_t i = 0; i < count; ++i) {
        const RodInEye rod = rodInEye(lines[i], camera);
        const RgbColour winner = sceneWonLineColour(lines[i].owner);
        drawRodLayer(rod, rodGlow, glowColour(winner));
        drawRodLayer(rod, rodOutline, black);
        drawRodLayer(rod, rodCore, winner);
    }
    glPopMatrix();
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
    drawMarkerThrough(light);
    drawThreatLines();
    drawWonLines();
}
