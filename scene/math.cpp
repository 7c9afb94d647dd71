/*
 * Computes each declared vector and matrix operation component by component in float. Normalize
 * and Divide scale by one reciprocal through the Scale functions, and the matrix routines index m
 * column-major.
 */
#include "scene/math.h"

#include <cmath>
#include <utility>

// Positive when b turns counter-clockwise from a: (1, 0) with (0, 1) gives 1, swapped gives -1.
float vec2Cross(const Vec2* a, const Vec2* b) { return a->x * b->y - a->y * b->x; }
float vec2Dot(const Vec2* a, const Vec2* b) { return a->x * b->x + a->y * b->y; }
float vec2Length(const Vec2* v) { return std::sqrt(vec2Dot(v, v)); }
void vec2Normalize(Vec2* v) { vec2Scale(v, v, 1.0f / vec2Length(v)); }

void vec2Add(Vec2* out, const Vec2* a, const Vec2* b) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
}

void vec2Scale(Vec2* out, const Vec2* v, float s) {
    out->x = v->x * s;
    out->y = v->y * s;
}

void vec2AddScaled(Vec2* out, const Vec2* a, const Vec2* b, float s) {
    out->x = a->x + b->x * s;
    out->y = a->y + b->y * s;
}

void vec2Sub(Vec2* out, const Vec2* a, const Vec2* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
}

void vec2Negate(Vec2* v) {
    v->x = -v->x;
    v->y = -v->y;
}

void vec2Divide(Vec2* v, float s) { vec2Scale(v, v, 1.0f / s); }
void vec2Copy(Vec2* dst, const Vec2* src) { *dst = *src; }

void vec3Cross(Vec3* out, const Vec3* a, const Vec3* b) {
    // Each component reads coordinates of a and b after earlier components of out were written, so
    // out sharing a or b would spoil the result; (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
}

float vec3Dot(const Vec3* a, const Vec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
float vec3Length(const Vec3* v) { return std::sqrt(vec3Dot(v, v)); }
void vec3Normalize(Vec3* v) { vec3Scale(v, v, 1.0f / vec3Length(v)); }

void vec3Add(Vec3* out, const Vec3* a, const Vec3* b) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
}

void vec3Scale(Vec3* out, const Vec3* v, float s) {
    out->x = v->x * s;
    out->y = v->y * s;
    out->z = v->z * s;
}

void vec3AddScaled(Vec3* out, const Vec3* a, const Vec3* b, float s) {
    out->x = a->x + b->x * s;
    out->y = a->y + b->y * s;
    out->z = a->z + b->z * s;
}

void vec3Sub(Vec3* out, const Vec3* a, const Vec3* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

void vec3Negate(Vec3* v) {
    v->x = -v->x;
    v->y = -v->y;
    v->z = -v->z;
}

void vec3Divide(Vec3* v, float s) { vec3Scale(v, v, 1.0f / s); }
void vec3Copy(Vec3* dst, const Vec3* src) { *dst = *src; }

void vec3Set(Vec3* out, float x, float y, float z) {
    out->x = x;
    out->y = y;
    out->z = z;
}

void vec3Zero(Vec3* v) { vec3Set(v, 0.0f, 0.0f, 0.0f); }

bool vec3Equal(const Vec3* a, const Vec3* b) {
    return a->x == b->x && a->y == b->y && a->z == b->z;
}

void mat4Identity(Mat4* m) {
    // Indexes 0, 5, 10 and 15, the diagonal, are exactly those divisible by 5.
    for (int i = 0; i < 16; ++i) m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void mat4TransformPoint(Vec3* out, const Mat4* m, const Vec3* p) {
    const float* e = m->m;
    // The input is copied first so out may be p; w is taken as 1, so m[12..14] is added: a pure
    // translation by (2, 0, 0) moves (1, 1, 1) to (3, 1, 1).
    const float x = p->x, y = p->y, z = p->z;
    out->x = x * e[0] + y * e[4] + z * e[8] + e[12];
    out->y = x * e[1] + y * e[5] + z * e[9] + e[13];
    out->z = x * e[2] + y * e[6] + z * e[10] + e[14];
}

void mat4TransposeRotation(Mat4* m) {
    // Each swap exchanges (row, column) with (column, row): m[1] is (1, 0) and m[4] is (0, 1); the
    // diagonal m[0], m[5], m[10] stays.
    std::swap(m->m[1], m->m[4]);
    std::swap(m->m[2], m->m[8]);
    std::swap(m->m[6], m->m[9]);
}
