// Plays the board scene back through OpenGL: the board, the marker and the shadows in that
// order with the depth test off, then the spheres, halos and particles far to near.
#include <GL/gl.h>

#include "game/board_scene.h"
#include "shell/video.h"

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
}
