// The village placement reader on any bytes a map<N>_place.txt may hold.
//
// Promises checked: a refused file says why; an accepted one holds finite centres and
// scales and no more areas than any village could have; what the editor's writer makes
// of it reads back to the same file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "editor/editor.h"
#include "fuzz_common.h"

namespace {

// The placement format as the developer editor writes it.
std::string written(const PlaceFile& p) {
    std::string out;
    for (const std::vector<PlaceArea>* list : {&p.weapon, &p.mine}) {
        out += format_number(static_cast<double>(list->size())) + "\n";
        for (const PlaceArea& a : *list)
            for (double v : {a.x, a.y, a.xs, a.ys}) out += format_number(v) + "\n";
    }
    return out;
}

void check_areas(const std::vector<PlaceArea>& list) {
    FUZZ_REQUIRE(list.size() <= 10000, std::to_string(list.size()) + " areas");
    for (const PlaceArea& a : list)
        FUZZ_REQUIRE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.xs) && std::isfinite(a.ys),
                     "an area off every canvas");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlaceFile p;
    std::string error;
    if (!parse_place_file(text, p, error)) {
        FUZZ_REQUIRE(!error.empty(), "a refused placement file without a reason");
        return 0;
    }
    check_areas(p.weapon);
    check_areas(p.mine);

    const std::string once = written(p);
    PlaceFile q = p;
    q.mine.push_back({1, 2, 3, 4});
    FUZZ_REQUIRE(parse_place_file(once, q, error), "the written file is refused: " + error);
    FUZZ_REQUIRE(written(q) == once, "the written file reads back different: " + once);
    return 0;
}
