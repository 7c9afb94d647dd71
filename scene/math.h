// Vector and matrix math for the 3D scene: plain 2D and 3D float vectors and 4 x 4 matrices
// in OpenGL's column-major order, so a Mat4's elements go straight to glLoadMatrixf.
// Every operation works through pointers, writes its result through the first argument (or
// in place) and allocates nothing. No operation guards against zero lengths.
#pragma once

struct Vec2 {
    float x, y;
};

struct Vec3 {
    float x, y, z;
};

// Element (row r, column c) is m[4c + r]; m[12..14] is the translation and the upper-left
// 3 x 3 block (m[0..2], m[4..6], m[8..10]) holds the images of the x, y and z axes.
struct Mat4 {
    float m[16];
};

float vec2Cross(const Vec2* a, const Vec2* b);  // a.x * b.y - a.y * b.x
float vec2Dot(const Vec2* a, const Vec2* b);
float vec2Length(const Vec2* v);
void vec2Normalize(Vec2* v);
void vec2Add(Vec2* out, const Vec2* a, const Vec2* b);  // out may be a or b
void vec2Scale(Vec2* out, const Vec2* v, float s);
void vec2AddScaled(Vec2* out, const Vec2* a, const Vec2* b, float s);  // a + s * b
void vec2Sub(Vec2* out, const Vec2* a, const Vec2* b);
void vec2Negate(Vec2* v);           // flips every sign bit: 0 becomes -0
void vec2Divide(Vec2* v, float s);  // multiplies by 1 / s
void vec2Copy(Vec2* dst, const Vec2* src);

void vec3Cross(Vec3* out, const Vec3* a, const Vec3* b);  // out must be neither a nor b
float vec3Dot(const Vec3* a, const Vec3* b);
float vec3Length(const Vec3* v);
void vec3Normalize(Vec3* v);
void vec3Add(Vec3* out, const Vec3* a, const Vec3* b);  // out may be a or b
void vec3Scale(Vec3* out, const Vec3* v, float s);
void vec3AddScaled(Vec3* out, const Vec3* a, const Vec3* b, float s);  // a + s * b
void vec3Sub(Vec3* out, const Vec3* a, const Vec3* b);
void vec3Negate(Vec3* v);           // flips every sign bit: 0 becomes -0
void vec3Divide(Vec3* v, float s);  // multiplies by 1 / s
void vec3Copy(Vec3* dst, const Vec3* src);
void vec3Set(Vec3* out, float x, float y, float z);
void vec3Zero(Vec3* v);
bool vec3Equal(const Vec3* a, const Vec3* b);  // exact float comparison of all three

void mat4Identity(Mat4* m);
// out = the x, y, z of m * (p, 1), without division by w; out may be p.
void mat4TransformPoint(Vec3* out, const Mat4* m, const Vec3* p);
// Transposes the rotation block in place (its inverse, for a pure rotation); the
// translation and the fourth row are left alone.
void mat4TransposeRotation(Mat4* m);
