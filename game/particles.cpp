// Emitters and particles as plain data. Drawing is the scene's depth list: every particle is a
// scene object there, moved and recoloured here each frame.
#include "game/particles.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/dyn_array.h"
#include "foundation/memory.h"
#include "foundation/runtime_random.h"
#include "scene/mesh.h"
#include "shell/frame_loop.h"

namespace {

constexpr uint32_t firstEmitterCapacity = 4;
constexpr uint32_t firstParticleCapacity = 20;
constexpr float pi = 3.1415927f;
// A velocity slower than the minimum speed is drawn again, but not for ever: settings whose
// minimum no draw can reach keep the last draw.
constexpr int maxVelocityDraws = 100;

// Both lists are null before particlesInit and after particlesShutdown, and every public function
// checks them before touching either list.
struct ParticleSystem {
    DynArray* emitters;   // of ParticleEmitter*
    DynArray* particles;  // of Particle
} state;

// The C runtime's generator, as the 15-bit values 0..32767 the particle motion is tuned for.
float runtimeRandomUnit() { return float(random15()) / 32767.0f; }

// A uniform offset in [-spread/2, +spread/2] per coordinate, drawn z first.
void scatter(Vec3* out, const Vec3* centre, float spread) {
    // Each factor (r - 0.5) lies in -0.5..0.5, so each coordinate lands within spread/2 of the
    // centre. The z, y, x order fixes which successive random values go to which axis.
    out->z = centre->z + (runtimeRandomUnit() - 0.5f) * spread;
    out->y = centre->y + (runtimeRandomUnit() - 0.5f) * spread;
    out->x = centre->x + (runtimeRandomUnit() - 0.5f) * spread;
}

// Passing twice velocitySpread turns scatter's spread/2 into velocitySpread per component. With
// velocity (0, 1, 0) and spread 1, x and z fall in -1..1 and y in 0..2. A minSpeed of 0 accepts
// the first draw.
void drawVelocity(const ParticleEmitter* emitter, Vec3* velocity) {
    for (int draw = 0; draw < maxVelocityDraws; ++draw) {
        scatter(velocity, &emitter->velocity, 2.0f * emitter->velocitySpread);
        if (vec3Length(velocity) >= emitter->minSpeed) return;
    }
}

// The value-initialisation first zeroes every field not set below, so accumulator, minSpeed,
// position and billboard start at zero. A remaining of -1 marks the emitter as emitting.
void setDefaults(ParticleEmitter* e) {
    *e = ParticleEmitter{};
    e->positionSpread = 3.0f;
    e->colour[0] = e->colour[1] = e->colour[2] = 255;
    e->colour[3] = 128;
    vec3Set(&e->velocity, 0.0f, 1.0f, 0.0f);
    e->velocitySpread = 1.0f;
    e->rate = 10.0f;
    e->particleSize = 1.0f;
    e->remaining = -1.0f;
    e->lifetime = 1.0f;
}

// Applies the options in order; returns the image they name (null for none).
const char* applyOptions(ParticleEmitter* e, std::initializer_list<EmitterOption> options) {
    const char* image = nullptr;
    for (const EmitterOption& o : options) {
        // An end option is skipped rather than stopping the loop. A field named twice keeps its
        // last value.
        switch (o.code) {
            case EmitterOptionCode::end: break;
            case EmitterOptionCode::position: e->position = *o.vector; break;
            case EmitterOptionCode::velocity: e->velocity = *o.vector; break;
            case EmitterOptionCode::velocitySpread: e->velocitySpread = o.number; break;
            case EmitterOptionCode::minSpeed: e->minSpeed = o.number; break;
            case EmitterOptionCode::positionSpread: e->positionSpread = o.number; break;
            case EmitterOptionCode::rate: e->rate = o.number; break;
            case EmitterOptionCode::colour:
                // The colour is read high byte first into R, G, B, A: 0xFF800040 gives 255, 128, 0
                // and 64.
                for (int i = 0; i < 4; ++i) e->colour[i] = uint8_t(o.colour >> (24 - 8 * i));
                break;
            case EmitterOptionCode::image: image = o.text; break;
            case EmitterOptionCode::particleSize: e->particleSize = o.number; break;
            case EmitterOptionCode::lifetime: e->lifetime = o.number; break;
        }
    }
    return image;
}

// The scene object leaves the depth list before it is destroyed. The list entry is removed last,
// after its object pointer has been read.
void removeParticle(Particle* particle) {
    removeDepthSorted(particle->object);
    destroySceneObject(particle->object);
    dynArrayRemove(state.particles, particle);
}

void giveBirth(const ParticleEmitter* emitter) {
    // The slot is appended first. If the scene object cannot be made or added to the depth list,
    // the append is undone, so the list only holds particles that have an object. The fields are
    // reset only after that succeeds.
    auto* particle = static_cast<Particle*>(dynArrayAppend(state.particles));
    if (!particle) return;
    SceneObject* object = createSceneObject(emitter->billboard);
    if (!object || !addDepthSorted(object, blendSourceAlpha, blendOne)) {
        destroySceneObject(object);
        dynArrayRemove(state.particles, particle);
        return;
    }
    *particle = Particle{};
    particle->object = object;
    scatter(&particle->position, &emitter->position, emitter->positionSpread);
    drawVelocity(emitter, &particle->velocity);
    particle->lifetime = emitter->lifetime;
    for (int i = 0; i < 4; ++i) particle->colour[i] = emitter->colour[i];
    setSceneObjectPosition(object, &particle->position);
}

// False when the emitter destroyed itself.
bool updateEmitter(ParticleEmitter* emitter, float dt) {
    // A positive remaining means stopped: no births, only a countdown that destroys the emitter
    // when it reaches zero. Returning false tells particlesUpdate that this slot is gone.
    if (emitter->remaining > 0.0f) {
        emitter->remaining -= dt;
        if (emitter->remaining > 0.0f) return true;
        emitterDestroy(emitter);
        return false;
    }
    // The negated test also treats a NaN rate as giving nothing.
    if (!(emitter->rate > 0.0f)) return true;  // a rate of zero or less gives nothing
    emitter->accumulator += dt;
    // Each period of 1/rate owed gives one birth. At rate 10 with dt 0.25, births come at 0.1 and
    // 0.2 and about 0.05 carries over to the next frame.
    while (emitter->accumulator >= 1.0f / emitter->rate) {
        emitter->accumulator -= 1.0f / emitter->rate;
        giveBirth(emitter);
    }
    return true;
}

// False when the particle died.
bool updateParticle(Particle* particle, float dt) {
    // A particle that reaches its lifetime is removed before it moves, so it is never drawn at or
    // past its lifetime. While alive, it moves in a straight line at constant velocity.
    particle->age += dt;
    if (particle->age >= particle->lifetime) {
        removeParticle(particle);
        return false;
    }
    vec3AddScaled(&particle->position, &particle->position, &particle->velocity, dt);
    SceneObject* object = particle->object;
    setSceneObjectPosition(object, &particle->position);
    setSceneObjectColour(object, particle->colour[0] / 255.0f, particle->colour[1] / 255.0f,
                         particle->colour[2] / 255.0f,
                         particleFade(particle->age, particle->lifetime));
    return true;
}

// The index advances only past particles that are kept.
void destroyParticlesShowing(const Mesh* billboard) {
    for (uint32_t i = 0; i < dynArrayCount(state.particles);) {
        auto* particle = dynArrayAtAs<Particle>(state.particles, i);
        if (particle->object->mesh == billboard)
            removeParticle(particle);
        else
            ++i;
    }
}

// This works as a comparator: zero when the slot holds the emitter pointer being looked for.
int slotHolding(const void* slot, const void* key) {
    return *static_cast<ParticleEmitter* const*>(slot) != key;
}

}  // namespace

// For age 0.25 and lifetime 1: sin(pi/4) ≈ 0.707 and sin(2.5 pi) = 1, so alpha ≈ 0.707.
float particleFade(float age, float lifetime) {
    float a = std::sin(pi * age / lifetime) * (0.75f + 0.25f * std::sin(10.0f * pi * age));
    return std::fmin(std::fmax(a, 0.0f), 1.0f);
}

// Only missing lists are created, so a repeated call changes nothing. If one list fails, shutdown
// frees the other.
bool particlesInit() {
    if (!state.emitters)
        state.emitters = dynArrayCreate(sizeof(ParticleEmitter*), firstEmitterCapacity);
    if (!state.particles) state.particles = dynArrayCreate(sizeof(Particle), firstParticleCapacity);
    if (state.emitters && state.particles) return true;
    particlesShutdown();
    return false;
}

// Particles go first, while the meshes their objects show still exist. Resetting the state to
// nulls lets particlesInit run again.
void particlesShutdown() {
    while (state.particles && dynArrayCount(state.particles) > 0)
        removeParticle(dynArrayAtAs<Particle>(state.particles, 0));
    while (state.emitters && dynArrayCount(state.emitters) > 0)
        emitterDestroy(*dynArrayAtAs<ParticleEmitter*>(state.emitters, 0));
    dynArrayDestroy(state.particles);
    dynArrayDestroy(state.emitters);
    state = ParticleSystem{};
}

// The emitter takes its slot before its billboard exists, so when the image fails to load,
// emitterDestroy finds it in the list and frees it.
ParticleEmitter* emitterCreate(std::initializer_list<EmitterOption> options) {
    if (!state.emitters || !state.particles) return nullptr;
    auto* emitter = static_cast<ParticleEmitter*>(memoryAllocate(sizeof(ParticleEmitter)));
    auto** slot =
        emitter ? static_cast<ParticleEmitter**>(dynArrayAppend(state.emitters)) : nullptr;
    if (!slot) {
        memoryRelease(emitter);
        return nullptr;
    }
    *slot = emitter;
    setDefaults(emitter);
    const char* image = applyOptions(emitter, options);
    const float size = emitter->particleSize;
    emitter->billboard = createBillboardMesh(image, size, size, 0.0f, 0.0f, 1.0f, 1.0f);
    if (!emitter->billboard) {
        emitterDestroy(emitter);
        return nullptr;
    }
    return emitter;
}

// A lifetime of zero or less would leave the emitter "emitting" for ever: it then goes at the
// next update instead.
void emitterStop(ParticleEmitter* emitter) {
    if (emitter) emitter->remaining = std::fmax(emitter->lifetime, FLT_MIN);
}

void emitterMove(ParticleEmitter* emitter, const Vec3* position) {
    if (emitter) emitter->position = *position;
}

// The pointer is looked up among the living emitters, so an unknown or already destroyed one is
// ignored. Particles showing the billboard are removed before the mesh is released.
void emitterDestroy(ParticleEmitter* emitter) {
    void* slot =
        (emitter && state.emitters) ? dynArrayFind(state.emitters, emitter, slotHolding) : nullptr;
    if (!slot) return;  // not a living emitter
    dynArrayRemove(state.emitters, slot);
    if (emitter->billboard) {
        destroyParticlesShowing(emitter->billboard);
        releaseMesh(emitter->billboard);
    }
    memoryRelease(emitter);
}

void particlesUpdate() {
    if (!state.emitters || !state.particles) return;
    // Emitters update first, so particles born this frame are also aged and moved by dt in the
    // same call.
    const float dt = frameTime();
    // The index stays put when an emitter destroys itself, so the next emitter's slot is not
    // skipped.
    for (uint32_t i = 0; i < dynArrayCount(state.emitters);) {
        if (updateEmitter(*dynArrayAtAs<ParticleEmitter*>(state.emitters, i), dt)) ++i;
    }
    for (uint32_t i = 0; i < dynArrayCount(state.particles);) {
        if (updateParticle(dynArrayAtAs<Particle>(state.particles, i), dt)) ++i;
    }
}

uint32_t particleCount() { return state.particles ? dynArrayCount(state.particles) : 0; }

const Particle* particleAt(uint32_t index) {
    return state.particles ? dynArrayAtAs<Particle>(state.particles, index) : nullptr;
}

uint32_t emitterCount() { return state.emitters ? dynArrayCount(state.emitters) : 0; }
