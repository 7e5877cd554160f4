// The built-in player's fingers: taps and drags delivered to the input system exactly
// as the window delivers a person's mouse, aimed with the input system's own hit test.
#include <cmath>

#include "autoplay/autoplay_internal.h"

namespace ap {

namespace {

constexpr double kCanvasW = 1280, kCanvasH = 720;
constexpr int kGrid = 7;                      // probe points per side when the centre is covered
constexpr double kInset = 2;                  // keep probes off the very edge of the bounds
constexpr int kDragSteps = 6;                 // moved events of one drag, the last at the drop point
constexpr double kTestDx = 40, kTestDy = 24;  // a shop button's drop test point from its corner

eng::Input& input() { return eng::engine().input; }

bool on_canvas(double x, double y) { return x >= 0 && x < kCanvasW && y >= 0 && y < kCanvasH; }

bool reaches(const eng::DisplayObject& o, double x, double y) {
    return on_canvas(x, y) && input().hit(x, y) == &o;
}

}  // namespace

bool reach_point(const eng::DisplayObject& o, double& x, double& y) {
    if (o.removed() || !o.world_visible()) return false;
    const eng::Rect b = o.bounds();
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    if (reaches(o, cx, cy)) {
        x = cx;
        y = cy;
        return true;
    }
    const double w = b.x1 - b.x0 - 2 * kInset, h = b.y1 - b.y0 - 2 * kInset;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const double px = b.x0 + kInset + w * (i + 0.5) / kGrid;
            const double py = b.y0 + kInset + h * (j + 0.5) / kGrid;
            if (reaches(o, px, py)) {
                x = px;
                y = py;
                return true;
            }
        }
    return false;
}

bool tap(const eng::DisplayObject* o) {
    double x = 0, y = 0;
    if (!o || !reach_point(*o, x, y)) return false;
    input().touch(eng::Phase::Began, x, y);
    input().touch(eng::Phase::Ended, x, y);
    return true;
}

bool drag_button(const ShopButton& b, double test_x, double test_y) {
    double sx = 0, sy = 0;
    if (!reach_point(b, sx, sy)) return false;
    // The button keeps its offset to the finger, so the finger ends where the button's
    // corner must be plus that offset.
    const double ex = test_x - kTestDx + (sx - b.x);
    const double ey = test_y - kTestDy + (sy - b.y);
    if (!on_canvas(ex, ey)) return false;
    input().touch(eng::Phase::Began, sx, sy);
    for (int i = 1; i <= kDragSteps; ++i) {
        const double f = static_cast<double>(i) / kDragSteps;
        input().touch(eng::Phase::Moved, sx + (ex - sx) * f, sy + (ey - sy) * f);
    }
    input().touch(eng::Phase::Ended, ex, ey);
    return true;
}

}  // namespace ap
