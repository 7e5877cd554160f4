// The emitter definition reader and the emitter: particles drawn once from the game's
// generator, their state a pure function of the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/particles.h"

namespace {

TEST(EmitterDef, AnEmptyObjectGivesTheDefaults) {
    eng::EmitterDef d;
    // A successful read replaces the whole definition, so a key absent from the JSON gets its
    // default and not the caller's earlier value.
    d.max_particles = 7;  // overwritten with the default
    std::string error;
    ASSERT_TRUE(eng::parse_emitter_def("{}", d, error)) << error;
    EXPECT_EQ(d.max_particles, 50);
    EXPECT_DOUBLE_EQ(d.gravity_y, 200);
    EXPECT_TRUE(d.additive);
    EXPECT_FLOAT_EQ(d.finish_color[3], 0);
}

TEST(EmitterDef, EveryKeyIsRead) {
    // A key that the reader does not know is skipped and does not make the read fail.
    const std::string json = R"({
        "texture": "elmas_parca.png", "maxParticles": 12, "duration": 100,
        "lifespan": 400, "lifespanVariance": 10, "speed": 300, "speedVariance": 20,
        "angle": 90, "angleVariance": 15, "gravityX": 5, "gravityY": -50,
        "startSize": 30, "startSizeVariance": 2, "finishSize": 1,
        "startColor": [1, 0.5, 0.25], "finishColor": [0, 0, 0, 0.5], "blend": "normal",
        "unknownKey": "ignored"
    })";
    eng::EmitterDef d;
    std::string error;
    ASSERT_TRUE(eng::parse_emitter_def(json, d, error)) << error;
    EXPECT_EQ(d.texture, "elmas_parca.png");
    EXPECT_EQ(d.max_particles, 12);
    EXPECT_DOUBLE_EQ(d.duration, 100);
    EXPECT_DOUBLE_EQ(d.lifespan, 400);
    EXPECT_DOUBLE_EQ(d.lifespan_var, 10);
    EXPECT_DOUBLE_EQ(d.speed, 300);
    EXPECT_DOUBLE_EQ(d.speed_var, 20);
    EXPECT_DOUBLE_EQ(d.angle, 90);
    EXPECT_DOUBLE_EQ(d.angle_var, 15);
    EXPECT_DOUBLE_EQ(d.gravity_x, 5);
    EXPECT_DOUBLE_EQ(d.gravity_y, -50);
    EXPECT_DOUBLE_EQ(d.start_size, 30);
    EXPECT_DOUBLE_EQ(d.start_size_var, 2);
    EXPECT_DOUBLE_EQ(d.finish_size, 1);
    EXPECT_FLOAT_EQ(d.start_color[1], 0.5f);
    EXPECT_FLOAT_EQ(d.start_color[3], 1);  // three components: opaque
    EXPECT_FLOAT_EQ(d.finish_color[3], 0.5f);
    EXPECT_FALSE(d.additive);
}

TEST(EmitterDef, BadInputIsReportedNeverThrownAndLeavesTheOutputAlone) {
    struct Case {
        const char* json;
        const char* error_mentions;
    };
    const Case cases[] = {
        {"{\"maxParticles\": 10,", ""},  // cut short
        {"", ""},
        {"[1, 2]", "object"},
        {"{\"speed\": \"fast\"}", "speed"},
        {"{\"texture\": 5}", "texture"},
        {"{\"startColor\": [1, 1]}", "startColor"},
        {"{\"finishColor\": [1, \"x\", 1]}", "finishColor"},
        {"{\"blend\": \"screen\"}", "blend"},
        {"{\"maxParticles\": -1}", "maxParticles"},
    };
    for (const Case& c : cases) {
        eng::EmitterDef d;
        // A marker that must survive: a failed read may not write even part of its result, also
        // when the speed itself is the bad key.
        d.speed = 1234;
        std::string error;
        // Starts as true so that a call that threw before assigning could not pass for a reported
        // failure.
        bool ok = true;
        EXPECT_NO_THROW(ok = eng::parse_emitter_def(c.json, d, error)) << c.json;
        EXPECT_FALSE(ok) << c.json;
        EXPECT_FALSE(error.empty()) << c.json;
        EXPECT_NE(error.find(c.error_mentions), std::string::npos) << error;
        EXPECT_DOUBLE_EQ(d.speed, 1234) << c.json;
    }
}

// Ten particles over 100 ms are born 10 ms apart, at 0, 10, ..., 90. The tests below count on
// these times.
class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine_init();
        def.max_particles = 10;
        def.duration = 100;
    }
    void TearDown() override { eng::engine_shutdown(); }
    eng::EmitterDef def;
};

TEST_F(EmitterTest, ASeedGivesTheSameBurst) {
    eng::rng().seed(11);
    auto a = eng::new_emitter(def);
    // Seeding again puts the generator back to the same start, so the second emitter makes the
    // same draws as the first.
    eng::rng().seed(11);
    auto b = eng::new_emitter(def);
    ASSERT_EQ(a->particles.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(a->particles[i].vx, b->particles[i].vx);
        EXPECT_DOUBLE_EQ(a->particles[i].life, b->particles[i].life);
        EXPECT_DOUBLE_EQ(a->particles[i].birth, 10.0 * double(i));  // born evenly
    }
    // Guards against an emitter that gives every particle the same velocity, which would pass the
    // comparison above.
    EXPECT_NE(a->particles[0].vx, a->particles[1].vx);
}

TEST_F(EmitterTest, StateIsAPureFunctionOfTheClock) {
    // Moves the clock off zero first, so that the emitter's start time differs from zero and
    // state_at is seen to take clock time, not time since the start.
    eng::clock().advance(1000);
    auto e = eng::new_emitter(def);
    EXPECT_EQ(e->kind(), eng::Kind::Custom);
    EXPECT_EQ(eng::stage().children().back(), e);
    EXPECT_DOUBLE_EQ(e->start_time, 1000);
    const uint64_t draws = eng::rng().draws();
    std::vector<eng::Emitter::Drawn> first, again;
    e->state_at(1050, first);
    e->state_at(1300, again);
    // Goes back in time with a vector that is already filled. The result must replace the old
    // contents and owe nothing to the later moment asked for in between.
    e->state_at(1050, again);
    EXPECT_EQ(eng::rng().draws(), draws);  // drawing takes nothing from the generator
    ASSERT_EQ(first.size(), again.size());
    // A particle counts from the very moment of its birth, so the one born at 50 is included at
    // age 0.
    ASSERT_EQ(first.size(), 6u);  // born at 0, 10, ..., 50 ms
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_DOUBLE_EQ(first[i].x, again[i].x);
        EXPECT_FLOAT_EQ(first[i].a, again[i].a);
    }
    // The first particle: 50 ms of flight under gravity from its own velocity.
    const eng::Particle& p = e->particles[0];
    // Velocities and gravity are per second, so the 50 ms become 0.05. With the default gravity of
    // 200 the fall adds 0.5 * 200 * 0.0025 = 0.25 to y.
    const double s = 0.05;
    EXPECT_NEAR(first[0].x, p.vx * s, 1e-9);
    EXPECT_NEAR(first[0].y, p.vy * s + 0.5 * def.gravity_y * s * s, 1e-9);
    // Alpha runs in a straight line from 1 at birth to 0 at the end of the particle's own life.
    EXPECT_NEAR(first[0].a, 1 - 50 / p.life, 1e-6);
}

TEST_F(EmitterTest, FinishesWhenTheLastParticleDies) {
    // Without variance each particle lives exactly 800 ms, which makes the end of the burst a
    // fixed time.
    def.lifespan_var = 0;
    auto e = eng::new_emitter(def);  // last born at 90, each lives 800
    std::vector<eng::Emitter::Drawn> out;
    EXPECT_FALSE(e->finished(889));
    e->state_at(889, out);
    // The particle born at 80 died at 880, so only the last one is left.
    EXPECT_EQ(out.size(), 1u);
    // 90 + 800 = 890. The end of a life is exclusive: at that very millisecond the particle is no
    // longer drawn and the emitter counts as finished.
    EXPECT_TRUE(e->finished(890));
    e->state_at(890, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
