// Particle emitter read from a JSON emitter definition.
//
// Definition file (JSON object; every key optional, defaults in brackets):
//   "texture"        picture file of one particle ["" = a soft round dot]
//   "maxParticles"   particles in the burst [50]
//   "duration"       ms over which the particles are emitted, evenly [200]
//   "lifespan"       ms one particle lives [800], "lifespanVariance" +- ms [200]
//   "speed"          canvas units per second at emission [150], "speedVariance" [50]
//   "angle"          emission direction in degrees, 0 = right, 90 = down [270]
//   "angleVariance"  +- degrees [180]
//   "gravityX", "gravityY"  units per second squared [0, 200]
//   "startSize", "startSizeVariance", "finishSize"  particle side in units [20, 5, 4]
//   "startColor", "finishColor"  [r, g, b] or [r, g, b, a], each 0..1 [[1,1,1,1], [1,1,1,0]]
//   "blend"          "add" or "normal" ["add"]
// Every particle's parameters are drawn from the game's generator when the emitter is
// made, and its state is a pure function of the game clock: drawing changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display.h"

namespace eng {

struct EmitterDef {
    std::string texture;
    int max_particles = 50;
    double duration = 200;
    double lifespan = 800, lifespan_var = 200;
    double speed = 150, speed_var = 50;
    double angle = 270, angle_var = 180;
    double gravity_x = 0, gravity_y = 200;
    double start_size = 20, start_size_var = 5, finish_size = 4;
    float start_color[4] = {1, 1, 1, 1};
    float finish_color[4] = {1, 1, 1, 0};
    bool additive = true;
};

// Parses a definition. Returns false and sets `error` on malformed JSON or a value of
// the wrong type; never throws.
bool parse_emitter_def(const std::string& json, EmitterDef& out, std::string& error);

struct Particle {
    double birth;   // ms after the emitter's start
    double life;    // ms
    double vx, vy;  // units per second
    double size0, size1;
};

// A Custom object with no box of its own: particles are placed about its (x, y).
class Emitter : public Custom {
public:
    // Draws every particle's parameters from the game's generator at once (the engine
    // must be initialised); particles are born evenly over def.duration from start_time.
    Emitter(const EmitterDef& def, double start_time);
    EmitterDef def;
    double start_time;
    std::vector<Particle> particles;

    struct Drawn {
        double x, y, size;
        float r, g, b, a;
    };
    // Live particles at clock time `now`, in the emitter's local space (origin at x, y).
    void state_at(double now, std::vector<Drawn>& out) const;
    bool finished(double now) const;
};

// Makes an emitter on top of the stage, its particles drawn from the game's generator.
std::shared_ptr<Emitter> new_emitter(const EmitterDef& def);

}  // namespace eng
