// The emitter definition reader (money_elmas.json) on any bytes, and the burst it makes.
//
// Promises checked: the reader never throws and a refusal says why; an accepted
// definition has a particle count from 0 to 100000, writes out to JSON that reads back to
// the same definition, and its burst can be made and sampled over its whole life.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "fuzz_common.h"
#include "platform/engine.h"
#include "platform/particles.h"

namespace {

using nlohmann::json;

json written(const eng::EmitterDef& d) {
    auto color = [](const float(&c)[4]) { return json::array({c[0], c[1], c[2], c[3]}); };
    return json{{"texture", d.texture},
                {"maxParticles", d.max_particles},
                {"duration", d.duration},
                {"lifespan", d.lifespan},
                {"lifespanVariance", d.lifespan_var},
                {"speed", d.speed},
                {"speedVariance", d.speed_var},
                {"angle", d.angle},
                {"angleVariance", d.angle_var},
                {"gravityX", d.gravity_x},
                {"gravityY", d.gravity_y},
                {"startSize", d.start_size},
                {"startSizeVariance", d.start_size_var},
                {"finishSize", d.finish_size},
                {"startColor", color(d.start_color)},
                {"finishColor", color(d.finish_color)},
                {"blend", d.additive ? "add" : "normal"}};
}

void check_burst(const eng::EmitterDef& d) {
    eng::Emitter e(d, 0);
    FUZZ_REQUIRE(static_cast<int>(e.particles.size()) == d.max_particles, "a burst of another size");
    std::vector<eng::Emitter::Drawn> drawn;
    for (double t : {0.0, d.duration / 2, d.duration, d.duration + d.lifespan, 1e9}) {
        e.state_at(t, drawn);
        FUZZ_REQUIRE(drawn.size() <= e.particles.size(), "more particles drawn than made");
        (void)e.finished(t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::engine_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::EmitterDef d;
    std::string error;
    if (!eng::parse_emitter_def(text, d, error)) {
        FUZZ_REQUIRE(!error.empty(), "a refused definition without a reason");
        return 0;
    }
    FUZZ_REQUIRE(d.max_particles >= 0 && d.max_particles <= 100000, std::to_string(d.max_particles));

    const std::string once = written(d).dump();
    eng::EmitterDef back;
    FUZZ_REQUIRE(eng::parse_emitter_def(once, back, error), "the written definition is refused: " + error);
    FUZZ_REQUIRE(written(back).dump() == once, "the written definition reads back different: " + once);

    eng::rng().seed(1);
    check_burst(d);
    return 0;
}
