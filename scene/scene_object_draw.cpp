// Plays the lit meshes, scene objects and the depth list back through OpenGL's immediate mode.
#include <GL/gl.h>

#include "scene/scene_object.h"

// Lets DepthEntry factors go straight to glBlendFunc: the header's constants must equal OpenGL's
// enums.
static_assert(blendOne == GL_ONE && blendSourceAlpha == GL_SRC_ALPHA &&
              blendOneMinusSourceAlpha == GL_ONE_MINUS_SRC_ALPHA);

namespace {

// Keeps the translation of the model-view but drops its rotation and scale, so the quad
// that follows faces the viewer.
void faceViewer() {
    Mat4 modelView;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    float* m = modelView.m;
    // Overwrites the upper 3x3 with the identity while m[12..14], the translation, stays, so the
    // model-view keeps the position but loses rotation and scale.
    m[0] = m[5] = m[10] = 1.0f;
    m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
    glLoadMatrixf(m);
}

}  // namespace

void drawMesh(const Mesh* mesh, const Vec3* lightDirection) {
    const LitColour* colours = lightMeshVertices(mesh, lightDirection);
    const float alpha = lightAlpha();
    if (mesh->billboard) {
        // Pushed so the billboard's stripped matrix is popped again after the triangles.
        glPushMatrix();
        faceViewer();
    }
    glBindTexture(GL_TEXTURE_2D, mesh->texture);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        for (uint16_t v : mesh->triangles[t].corner) {
            glColor4f(colours[v].r, colours[v].g, colours[v].b, alpha);
            glTexCoord2f(mesh->texCoords[v].x, mesh->texCoords[v].y);
            glVertex3f(mesh->positions[v].x, mesh->positions[v].y, mesh->positions[v].z);
        }
    }
    glEnd();
    if (mesh->billboard) glPopMatrix();
}

void drawSceneObject(SceneObject* object) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The rotation is rebuilt before the matrix is multiplied in, and the object's colour becomes
    // the light colour that lightMeshVertices multiplies by.
    updateSceneObjectRotation(object);
    glMultMatrixf(object->matrix.m);
    Vec3 light;
    lightDirectionInObject(object, &light);
    setLightColour(object->colour[0], object->colour[1], object->colour[2], object->colour[3]);
    drawMesh(object->mesh, &light);
    glPopMatrix();
}

void drawDepthSorted() {
    // An empty list returns before any OpenGL state is changed.
    if (!depthListEntry(0)) return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    Mat4 modelView;
    // Read before any object's matrix is pushed, so depths are in the caller's camera frame.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    uint32_t count = sortDepthList(&modelView);
    const Vec3 fromViewer{0.0f, 0.0f, -1.0f};
    // The light stays set after return, so later drawing is lit the same way.
    setLightDirection(&fromViewer);
    for (uint32_t i = 0; i < count; ++i) {
        const DepthEntry* entry = depthListEntry(i);
        glBlendFunc(entry->sourceFactor, entry->destinationFactor);
        drawSceneObject(entry->object);
    }
}
