// Particles: the glowing specks that trail falling and departing spheres and the stars that
// sparkle round a winning line. An emitter gives birth at a steady rate to particles that drift
// in a straight line, twinkle in and out and die after a fixed lifetime; each particle is an
// additive billboard in the scene's depth list. The system lives from particlesInit to
// particlesShutdown (the board scene's enter and leave) and owns every emitter and particle.
#pragma once
#include "foundation/option_list.h"
#include <cstdint>
#include <initializer_list>

#include "scene/math.h"
#include "scene/mesh_file.h"
#include "scene/scene_object.h"
#include "shell/settings.h"  // ColourRGBA

struct ParticleEmitter {
    Vec3 position;         // where particles are born
    float positionSpread;  // each birth coordinate within +-spread/2 of position
    uint8_t colour[4];     // R, G, B of its particles (the fade sets their alpha)
    Vec3 velocity;         // base velocity of new particles, units per second
    float velocitySpread;  // each velocity component within +-spread of velocity
    float minSpeed;        // velocities slower than this are drawn again
    float rate;            // births per second
    float particleSize;    // width and height of the billboard
    float accumulator;     // seconds owed to the next birth
    float remaining;       // <= 0 while emitting; once stopped, seconds left to linger
    float lifetime;        // seconds each particle lives; also how long a stopped one lingers
    Mesh* billboard;       // owned: the image as a particleSize square
};

struct Particle {
    Vec3 position;
    Vec3 velocity;  // constant, units per second
    float age;      // seconds since birth
    float lifetime;
    uint8_t colour[4];
    SceneObject* object;  // in the depth list, blended additively
};

// Emitter options as (code, value) pairs, built by the functions below; later ones win.
enum class EmitterOptionCode : uint8_t {
    end = 0,
    position = 1,        // Vec3, copied; default (0, 0, 0)
    velocity = 2,        // Vec3, copied; default (0, 1, 0)
    velocitySpread = 3,  // default 1
    minSpeed = 4,        // default 0
    positionSpread = 5,  // default 3
    rate = 6,            // per second; default 10
    colour = 7,          // ColourRGBA; default white with alpha 128
    image = 8,           // file name of the particle picture
    particleSize = 9,    // default 1
    lifetime = 10,       // seconds; default 1
};
struct EmitterOption {
    EmitterOptionCode code;
    union {
        const Vec3* vector;
        float number;
        ColourRGBA colour;
        const char* text;
    };
};
constexpr EmitterOption emitterVectorOption(EmitterOptionCode code, const Vec3* v) {
    return optionWith(code, &EmitterOption::vector, v);
}
constexpr EmitterOption emitterNumberOption(EmitterOptionCode code, float number) {
    return optionWith(code, &EmitterOption::number, number);
}
constexpr EmitterOption emitterPosition(const Vec3* p) {
    return emitterVectorOption(EmitterOptionCode::position, p);
}
constexpr EmitterOption emitterVelocity(const Vec3* v) {
    return emitterVectorOption(EmitterOptionCode::velocity, v);
}
constexpr EmitterOption emitterVelocitySpread(float s) {
    return emitterNumberOption(EmitterOptionCode::velocitySpread, s);
}
constexpr EmitterOption emitterMinSpeed(float s) {
    return emitterNumberOption(EmitterOptionCode::minSpeed, s);
}
constexpr EmitterOption emitterPositionSpread(float s) {
    return emitterNumberOption(EmitterOptionCode::positionSpread, s);
}
constexpr EmitterOption emitterRate(float perSecond) {
    return emitterNumberOption(EmitterOptionCode::rate, perSecond);
}
constexpr EmitterOption emitterParticleSize(float size) {
    return emitterNumberOption(EmitterOptionCode::particleSize, size);
}
constexpr EmitterOption emitterLifetime(float seconds) {
    return emitterNumberOption(EmitterOptionCode::lifetime, seconds);
}
constexpr EmitterOption emitterColour(ColourRGBA colour) {
    return optionWith(EmitterOptionCode::colour, &EmitterOption::colour, colour);
}
constexpr EmitterOption emitterImage(const char* fileName) {
    return optionWith(EmitterOptionCode::image, &EmitterOption::text, fileName);
}

// True when the emitter and particle lists exist; false after destroying what was made.
bool particlesInit();
// Destroys every particle (out of the depth list), then every emitter, then both lists.
void particlesShutdown();

// A new emitter, or null when the system is not started, memory runs out or the image does
// not load. The emitter belongs to the system: stop it (it then dies by itself) or destroy it.
ParticleEmitter* emitterCreate(std::initializer_list<EmitterOption> options);
// No more births; the emitter lingers one lifetime (at least until the next update), so its
// last particles can finish, then destroys itself. Null is ignored.
void emitterStop(ParticleEmitter* emitter);
void emitterMove(ParticleEmitter* emitter, const Vec3* position);
// Removes it at once with its billboard and any particle still showing it.
void emitterDestroy(ParticleEmitter* emitter);

// Advances every emitter, then every particle, by the frame time.
void particlesUpdate();

// A particle's alpha at that age: sin(pi * age / lifetime) * (0.75 + 0.25 * sin(10 pi age)),
// clamped to 0..1: it fades in, out, and twinkles five times a second.
float particleFade(float age, float lifetime);

// The living particles and emitters, in list order (for inspection).
uint32_t particleCount();
const Particle* particleAt(uint32_t index);  // null past the end
uint32_t emitterCount();
