// The twelve villages: their authored path and placement files, and the road geometry the
// painter lays the enemy roads along.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

namespace pic {

struct Area {
    float x, y, sx, sy;  // centre and the scales of a 100 x 100 square
    float x0() const { return x - 50 * sx; }
    float x1() const { return x + 50 * sx; }
    float y0() const { return y - 50 * sy; }
    float y1() const { return y + 50 * sy; }
};

struct VillageFiles {
    std::vector<V2> red, green;        // path nodes in walking order
    std::vector<Area> weapons, mines;  // the placement file's two lists
};

// Reads "mapN.txt" and "mapN_place.txt" from dir. Logs and returns false when a file is
// missing or shorter than its counts announce.
bool read_village(const std::string& dir, int n, VillageFiles& out);

// The line an enemy road follows on the canvas: in from the left edge at node 1's height,
// through every node, and out to the right edge at the last node's height (enemies leave
// horizontally from the last node).
std::vector<V2> road_line(const std::vector<V2>& nodes);

// Distance from p to a polyline.
float line_distance(V2 p, const std::vector<V2>& line);

}  // namespace pic
