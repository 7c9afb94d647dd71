// Emitters and particles stepped without a window: the scene's texture cache is replaced by
// tests/scene/fake_texture.cpp and the frame timer by the frame time set here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/particles.h"
#include "tests/scene/fake_texture.h"
#include "scene/mesh.h"

namespace {
// The frame length that frameTime returns; step sets it before each update.
float testFrameTime = 0.1f;
}

// Defined here so the particle code reads its frame length from the test instead of a real timer.
float frameTime() { return testFrameTime; }

namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed keeps the random spreads the same on every run.
        std::srand(1);
        // The mesh list is set up before the particle system and released after it in TearDown.
        ASSERT_TRUE(initMeshList());
        ASSERT_TRUE(particlesInit());
    }
    // Shutdown must free every particle, emitter, depth-list entry and texture reference, and the
    // checks catch anything left behind.
    void TearDown() override {
        particlesShutdown();
        EXPECT_EQ(particleCount(), 0u);
        EXPECT_EQ(emitterCount(), 0u);
        EXPECT_EQ(depthListEntry(0), nullptr);  // every particle left the depth list
        releaseAllMeshes();
        EXPECT_EQ(fakeTextureReferences(), 0);
    }
    // Runs the given number of updates, each seeing a frame of the given length.
    static void step(float seconds, int frames = 1) {
        testFrameTime = seconds;
        for (int i = 0; i < frames; ++i) particlesUpdate();
    }
};

TEST_F(Particles, BirthsFollowTheRateEvenInLongFrames) {
    ASSERT_NE(emitterCreate({emitterImage("speck.png"), emitterLifetime(10)}), nullptr);
    struct Case {
        float frame;
        int frames;
        uint32_t total;  // particles alive afterwards
    } cases[] = {{0.1f, 1, 1}, {0.1f, 4, 5}, {0.05f, 2, 6}, {0.2f, 1, 8}, {0.35f, 1, 11}};
    // The default rate is 10 per second, with the fraction carried over. Two 0.05 s frames make
    // one birth between them, 0.2 s makes two, and 0.35 s brings the time to 1.15 s, that is 11.5
    // births and so 11 particles. Lifetime 10 keeps all of them alive.
    for (const Case& c : cases) {
        step(c.frame, c.frames);
        EXPECT_EQ(particleCount(), c.total) << c.frame;
    }
}

TEST_F(Particles, DefaultsGiveWhiteSpecksRisingInTheSpread) {
    const Vec3 at{10, 20, 30};
    ParticleEmitter* e = emitterCreate({emitterPosition(&at), emitterImage("speck.png")});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rate, 10.0f);
    EXPECT_EQ(e->lifetime, 1.0f);
    EXPECT_EQ(e->colour[3], 128);
    EXPECT_EQ(e->billboard->positions[2].x, 0.5f);  // a 1 x 1 billboard
    step(0.1f, 9);
    for (uint32_t i = 0; i < particleCount(); ++i) {
        const Particle* p = particleAt(i);
        Vec3 born;
        // Back-projects each particle along its velocity to its birth point, which the test takes
        // to be straight motion at constant speed.
        vec3AddScaled(&born, &p->position, &p->velocity, -p->age);
        EXPECT_LE(std::fabs(born.x - at.x), 1.5f);
        EXPECT_LE(std::fabs(born.z - at.z), 1.5f);
        EXPECT_GE(p->velocity.y, 0.0f);  // (0, 1, 0) plus up to 1 either way
        EXPECT_LE(p->velocity.y, 2.0f);
        EXPECT_EQ(p->object->colour[0], 1.0f);
        // Every particle draws with the emitter's shared billboard mesh.
        EXPECT_EQ(p->object->mesh, e->billboard);
    }
}

TEST_F(Particles, SparklesAreNeverSlowerThanTheMinimumSpeed) {
    const Vec3 still{0, 0, 0};
    // Zero velocity with spread 2 could give near-still particles, and the minimum speed of 1.5
    // lifts them.
    ASSERT_NE(emitterCreate({emitterImage("smallstar.png"), emitterPositionSpread(2),
                             emitterParticleSize(0.75f), emitterRate(12), emitterVelocity(&still),
                             emitterVelocitySpread(2), emitterMinSpeed(1.5f),
                             emitterColour(0xD02400FF), emitterLifetime(100)}),
              nullptr);
    step(0.2f, 50);
    ASSERT_GT(particleCount(), 100u);
    for (uint32_t i = 0; i < particleCount(); ++i) {
        const Particle* p = particleAt(i);
        float speed = vec3Length(&p->velocity);
        EXPECT_GE(speed, 1.5f);
        // The upper bound is a cube corner: with each axis at most 2, the length is at most 2·√3.
        EXPECT_LE(speed, 2.0f * std::sqrt(3.0f) + 1e-5f);
        // 0xD02400FF is read as red, green, blue and alpha bytes from high to low, and the drawn
        // object holds the same values divided by 255.
        EXPECT_EQ(p->colour[0], 0xD0);
        EXPECT_EQ(p->colour[1], 0x24);
        EXPECT_EQ(p->colour[2], 0x00);
        EXPECT_FLOAT_EQ(p->object->colour[0], 0xD0 / 255.0f);
    }
}

// With the default one-second lifetime, particles remain 0.8 s after the stop and are all gone by
// 1.1 s, when the emitter goes with them.
TEST_F(Particles, AStoppedEmitterLingersOneLifetime) {
    ParticleEmitter* e = emitterCreate({emitterImage("speck.png")});
    step(0.1f, 10);
    emitterStop(e);
    uint32_t bornBeforeTheStop = particleCount();
    EXPECT_GT(bornBeforeTheStop, 0u);
    step(0.1f, 8);
    EXPECT_EQ(emitterCount(), 1u);
    EXPECT_GT(particleCount(), 0u);                 // the last ones are still finishing
    EXPECT_LT(particleCount(), bornBeforeTheStop);  // and no new ones came
    step(0.1f, 3);                                  // a second after the stop, give or take a frame
    EXPECT_EQ(emitterCount(), 0u);
    EXPECT_EQ(particleCount(), 0u);
    // A null emitter is ignored.
    emitterStop(nullptr);
}

TEST_F(Particles, AnEmitterWithoutLifetimeStillEndsWhenStopped) {
    ParticleEmitter* e = emitterCreate({emitterImage("speck.png"), emitterLifetime(0)});
    step(0.1f, 3);
    EXPECT_EQ(particleCount(), 0u);  // each died at its first update
    emitterStop(e);
    step(0.1f);
    EXPECT_EQ(emitterCount(), 0u);
}

// Each emitter births one particle per 0.1 s frame, three apiece, and destroying one removes its
// three, leaving only those on kept's billboard.
TEST_F(Particles, DestroyingAnEmitterTakesItsParticlesAlong) {
    ParticleEmitter* kept = emitterCreate({emitterImage("a.png")});
    ParticleEmitter* gone = emitterCreate({emitterImage("b.png")});
    step(0.1f, 3);
    emitterDestroy(gone);
    emitterDestroy(gone);  // no longer living: ignored
    ASSERT_EQ(particleCount(), 3u);
    for (uint32_t i = 0; i < particleCount(); ++i)
        EXPECT_EQ(particleAt(i)->object->mesh, kept->billboard);
}

TEST_F(Particles, AMissingImageGivesNoEmitter) {
    EXPECT_EQ(emitterCreate({emitterImage("missing.png")}), nullptr);
    // Empty options mean no image, and so no emitter.
    EXPECT_EQ(emitterCreate({}), nullptr);
    EXPECT_EQ(emitterCount(), 0u);
}

// Bounds are for a lifetime of 1. The twinkle makes nearby ages differ widely, 0.45 near full and
// 0.55 under half, around 0.75 at mid-life.
TEST(ParticleFade, RisesAndFallsWithATwinkle) {
    struct Case {
        float age, low, high;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},    // born invisible
        {1.0f, 0.0f, 1e-6f},   // and dies invisible
        {0.5f, 0.74f, 0.76f},  // mid-life
        {0.45f, 0.98f, 1.0f},  // a twinkle's peak
        {0.55f, 0.45f, 0.5f},  // and its trough
    };
    for (const Case& c : cases) {
        float a = particleFade(c.age, 1.0f);
        EXPECT_GE(a, c.low) << c.age;
        EXPECT_LE(a, c.high) << c.age;
    }
}

// Shutdown before init and shutdown done twice, and an update with no system, must not fail, and
// creation before init gives null.
TEST(ParticleSystem, NothingWorksBeforeInitAndShutdownIsHarmless) {
    particlesShutdown();
    EXPECT_EQ(emitterCreate({emitterImage("speck.png")}), nullptr);
    particlesUpdate();
    particlesShutdown();
}

}  // namespace
