// The village path reader on any bytes a map<N>.txt may hold.
//
// Promises checked: a refused file says why; an accepted one holds finite positions and
// no more nodes per path than any village could have; what the editor's writer makes of
// it reads back to the same file, and reading is independent of what the result held.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "editor/editor.h"
#include "fuzz_common.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// The path format as the developer editor writes it.
std::string written(const PathFile& p) {
    std::string out;
    for (const Points* path : {&p.red, &p.green, &p.blue}) {
        out += format_number(static_cast<double>(path->size())) + "\n";
        for (const auto& [x, y] : *path) out += format_number(x) + "\n" + format_number(y) + "\n";
    }
    return out;
}

void check_points(const Points& path) {
    FUZZ_REQUIRE(path.size() <= 10000, std::to_string(path.size()) + " nodes");
    for (const auto& [x, y] : path)
        FUZZ_REQUIRE(std::isfinite(x) && std::isfinite(y), "a node off every canvas");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PathFile p;
    std::string error;
    if (!parse_path_file(text, p, error)) {
        FUZZ_REQUIRE(!error.empty(), "a refused path file without a reason");
        return 0;
    }
    check_points(p.red);
    check_points(p.green);
    check_points(p.blue);

    const std::string once = written(p);
    PathFile q = p;  // stale contents must not leak into the next read
    q.red.emplace_back(1, 2);
    FUZZ_REQUIRE(parse_path_file(once, q, error), "the written file is refused: " + error);
    FUZZ_REQUIRE(written(q) == once, "the written file reads back different: " + once);
    return 0;
}
