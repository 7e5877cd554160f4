// Index of this file:
// [SECTION] The definition
// [SECTION] The emitter

#include "particles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine.h"

namespace eng {

// ============================================================================================
// [SECTION] The definition
// ============================================================================================

namespace {

using nlohmann::json;

// Each reader leaves `out` alone when the key is absent and fails on a wrong type.
bool read_number(const json& j, const char* key, double& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) {
        error = std::string(key) + ": expected a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool read_color(const json& j, const char* key, float (&out)[4], std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Each factor from 0 to 1: anything else is no colour (and a huge one is no float).
    const auto factor = [](const json& v) {
        // The type test must come first, because get<double> throws on a value that is not a
        // number.
        return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1;
    };
    const bool shaped = it->is_array() && (it->size() == 3 || it->size() == 4);
    if (!shaped || !std::all_of(it->begin(), it->end(), factor)) {
        error = std::string(key) + ": expected [r, g, b] or [r, g, b, a], each from 0 to 1";
        return false;
    }
    // A colour of three factors gets alpha 1, whatever the default was: "finishColor": [1, 0, 0]
    // ends opaque, although the default finish colour has alpha 0.
    for (std::size_t i = 0; i < 4; ++i) out[i] = i < it->size() ? (*it)[i].get<float>() : 1.0f;
    return true;
}

// Stops at the first bad field, when `d` may already hold some of the new values, so the caller
// passes a scratch definition.
bool read_fields(const json& j, EmitterDef& d, std::string& error) {
    if (auto it = j.find("texture"); it != j.end()) {
        if (!it->is_string()) {
            error = "texture: expected a string";
            return false;
        }
        d.texture = it->get<std::string>();
    }
    // Read as a double so that the range is checked before the cast; a value too large for an int
    // must not reach it. A fraction is cut off: 50.9 gives 50.
    double count = d.max_particles;
    const bool numbers =
        read_number(j, "maxParticles", count, error) && read_number(j, "duration", d.duration, error) &&
        read_number(j, "lifespan", d.lifespan, error) &&
        read_number(j, "lifespanVariance", d.lifespan_var, error) &&
        read_number(j, "speed", d.speed, error) && read_number(j, "speedVariance", d.speed_var, error) &&
        read_number(j, "angle", d.angle, error) && read_number(j, "angleVariance", d.angle_var, error) &&
        read_number(j, "gravityX", d.gravity_x, error) && read_number(j, "gravityY", d.gravity_y, error) &&
        read_number(j, "startSize", d.start_size, error) &&
        read_number(j, "startSizeVariance", d.start_size_var, error) &&
        read_number(j, "finishSize", d.finish_size, error) &&
        read_color(j, "startColor", d.start_color, error) &&
        read_color(j, "finishColor", d.finish_color, error);
    if (!numbers) return false;
    if (!(count >= 0 && count <= 100000)) {
        error = "maxParticles: expected 0 to 100000";
        return false;
    }
    d.max_particles = static_cast<int>(count);
    if (auto it = j.find("blend"); it != j.end()) {
        if (!it->is_string() || (*it != "add" && *it != "normal")) {
            error = "blend: expected \"add\" or \"normal\"";
            return false;
        }
        d.additive = *it == "add";
    }
    return true;
}

}  // namespace

bool parse_emitter_def(const std::string& text, EmitterDef& out, std::string& error) {
    try {
        const json j = json::parse(text);
        if (!j.is_object()) {
            error = "expected a JSON object";
            return false;
        }
        // Starting from a new definition makes absent keys take the defaults, not what `out` held
        // before. `out` is assigned only once every field has passed, so a failure leaves it as it
        // was.
        EmitterDef d;
        if (!read_fields(j, d, error)) return false;
        out = d;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// ============================================================================================
// [SECTION] The emitter
// ============================================================================================

namespace {
// Takes one draw even when the variance is 0. As real() is in [0, 1), a draw of 0.25 with base 800
// and variance 200 gives 800 + 200 * -0.5 = 700.
double spread(double base, double variance) { return base + variance * (2 * rng().real() - 1); }
}  // namespace

Emitter::Emitter(const EmitterDef& d, double start) : def(d), start_time(start) {
    // Draw every particle now, in a fixed order, so a seed gives the same burst.
    const int n = std::max(0, def.max_particles);
    particles.reserve(static_cast<std::size_t>(n));
    // Each particle takes four draws: life, angle, speed, start size. Adding, dropping or
    // reordering one changes the burst a seed gives, and a changed number of draws also shifts
    // every later roll of the shared generator.
    for (int i = 0; i < n; ++i) {
        Particle p;
        // With 200 ms and 50 particles the births fall at 0, 4, ... 196 ms; a duration of 0
        // releases them all at once.
        p.birth = n > 0 ? def.duration * i / n : 0;
        // At least 1 ms, since state_at divides by the life.
        p.life = std::max(1.0, spread(def.lifespan, def.lifespan_var));
        const double angle = spread(def.angle, def.angle_var) * 3.14159265358979323846 / 180.0;
        const double speed = spread(def.speed, def.speed_var);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.size0 = std::max(0.0, spread(def.start_size, def.start_size_var));
        p.size1 = std::max(0.0, def.finish_size);
        particles.push_back(p);
    }
}

// Computes each particle from its birth values instead of stepping it, so skipped or repeated
// frames don't alter the path.
void Emitter::state_at(double now, std::vector<Drawn>& out) const {
    out.clear();
    const double t = now - start_time;
    for (const Particle& p : particles) {
        const double age = t - p.birth;
        // A particle shows from its birth up to, but not including, the end of its life.
        if (age < 0 || age >= p.life) continue;
        // Speeds are per second, hence `s`; `f` is the share of life spent. At age 400 of 800 ms,
        // s = 0.4 and f = 0.5: with vy = -150 and gravity 200, y = -60 + 16 = -44, and a size
        // going from 20 to 4 is 12.
        const double s = age / 1000.0, f = age / p.life;
        Drawn d;
        d.x = p.vx * s + 0.5 * def.gravity_x * s * s;
        d.y = p.vy * s + 0.5 * def.gravity_y * s * s;
        d.size = p.size0 + (p.size1 - p.size0) * f;
        float* c[] = {&d.r, &d.g, &d.b, &d.a};
        for (int i = 0; i < 4; ++i)
            *c[i] = static_cast<float>(def.start_color[i] + (def.finish_color[i] - def.start_color[i]) * f);
        out.push_back(d);
    }
}

// Particles still to be born count as unfinished, so an empty state_at does not mean the end.
// Every particle is checked because lives vary and the last born need not die last. With no
// particles it is true at once.
bool Emitter::finished(double now) const {
    const double t = now - start_time;
    for (const Particle& p : particles)
        if (t < p.birth + p.life) return false;
    return true;
}

std::shared_ptr<Emitter> new_emitter(const EmitterDef& def) {
    auto e = std::make_shared<Emitter>(def, clock().now());
    put_on_stage(e);
    return e;
}

}  // namespace eng
