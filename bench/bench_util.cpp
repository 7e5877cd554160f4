/*
 * Runs programs as child processes and times them, prepares a profile and a seeded headless game,
 * and holds back each benchmark's ratio until exit. The paths come from the running executable, so
 * a benchmark finds the game built beside it. The headless start builds on the profile writer, and
 * its caller must shut down engine and backend afterwards.
 */
#include "bench_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "autoplay/autoplay.h"
#include "child_game.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace bench {

std::string self_path() {
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "brimholt_bench";
}

std::string self_dir() {
    const std::string p = self_path();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

Exit launch(const Launch& l) {
    ChildOptions options;
    options.streams_apart = true;
    for (const std::string& kv : l.env) {
        // Split at the first '=' only, so a value may itself contain '='.
        const std::size_t eq = kv.find('=');
        options.env.emplace_back(kv.substr(0, eq), eq == std::string::npos ? "" : kv.substr(eq + 1));
    }
    Exit result;
    if (l.args.empty()) return result;
    ChildProcess child(l.args[0], std::vector<std::string>(l.args.begin() + 1, l.args.end()), options);
    if (child.wait_exit(3600) == 0) {
        result.wall_ms = child.run_ms();
        result.max_rss_kb = child.max_rss_kb();
    }
    // Written after a failed exit too; only wall_ms, still -1, tells the caller of the failure.
    if (!l.out.empty()) write_text(l.out, child.output());
    return result;
}

std::string docs_with_all_open(const std::string& tag, Storage where) {
    const std::string docs = temp_dir(tag, where) + "/docs";
    mkdir(docs.c_str(), 0700);
    std::string profile = "5";
    for (int v = 1; v <= 12; ++v) profile += "\n1";
    for (int v = 1; v <= 12; ++v) profile += "\n0";
    // The profile now has 1 + 12 + 12 + 3 = 28 lines, with no newline after the last.
    profile += "\n1\n1\n0";
    eng::Device::write_file_atomic(docs + "/profil.txt", profile);
    return docs;
}

bool start_headless_autoplay(const std::string& tag, int village) {
    eng::engine_init();
    eng::BackendOptions bo;
    bo.headless = true;
    eng::backend_init(bo);
    StartOptions so;
    so.headless = true;
    so.docs = docs_with_all_open(tag);
    so.seeded = true;
    so.seed = 1;
    if (!main_startup(so)) return false;
    AutoplayOptions opt;
    opt.from = village;
    opt.until = village;
    autoplay_start(opt);
    return true;
}

// ============================================================================================
// [SECTION] The virtual display
// ============================================================================================

std::string xvfb_display() {
    static VirtualDisplay display("1280x720x24", 260, 269);
    return display.name();
}

FinalRatio::~FinalRatio() {
    if (iterations_ > 0) std::printf("bench %s ratio %.3f\n", name_, value_);
}

void FinalRatio::offer(int64_t iterations, double value) {
    // Offers made with 10, 100 and 100 iterations leave the third one's value, since only a
    // smaller count is turned away.
    if (iterations < iterations_) return;
    iterations_ = iterations;
    value_ = value;
}

}  // namespace bench
