// Village path and placement files: the number syntax, the readers and the writers.
//
// Index of this file:
// [SECTION] Screen objects of the readers
// [SECTION] Parsers and readers
// [SECTION] Writers (developer editor)
// [SECTION] Bring-up
#include <cmath>
#include <cstdio>

#include "depot/depot.h"
#include "editor/editor.h"
#include "view/view.h"

namespace {

// ============================================================================================
// Number syntax: decimal numbers one after another, each after optional white space;
// an optional minus, digits, an optional fraction, an optional exponent.
// ============================================================================================

constexpr long kMaxCount = 10000;  // no village has anywhere near this many nodes or areas

// A cursor moving forward through the text. Successive blocks of a file are read through the same
// reader, each starting where the last one stopped.
class NumberReader {
public:
    // The text is held by reference, not copied, so it must outlive the reader.
    explicit NumberReader(const std::string& text) : s_(text) {}

    // Finds the extent of one number by hand, then converts exactly that piece. "-1.5e3" gives
    // -1500, ".5" and "5." are accepted, while "-", "." and "+5" are refused. Since white space is
    // optional, "1.2.3" reads as 1.2 and then 0.3.
    bool number(double& out) {
        skip_space();
        // Taken after the white space, so a failure puts the cursor back on the first character of
        // the refused token.
        const std::size_t start = i_;
        if (peek() == '-') ++i_;
        const std::size_t digits = digits_run();
        std::size_t frac = 0;
        if (peek() == '.') {
            ++i_;
            frac = digits_run();
        }
        if (digits + frac == 0) return fail(start);
        if (peek() == 'e' || peek() == 'E') {
            const std::size_t mark = i_;
            ++i_;
            if (peek() == '+' || peek() == '-') ++i_;
            // "12e" yields 12 and leaves the cursor on the "e", where the next read will fail.
            if (digits_run() == 0) i_ = mark;  // not an exponent after all
        }
        const std::string token = s_.substr(start, i_ - start);
        out = std::strtod(token.c_str(), nullptr);
        // A value too large for a double, such as 1e999, becomes infinity and is refused; by then
        // `out` has already been overwritten.
        if (!std::isfinite(out)) return fail(start);
        return true;
    }

    // A count: a whole number from 0 to kMaxCount.
    bool count(long& out) {
        double v;
        if (!number(v)) return false;
        // 12.5, -1 and 10001 are refused, 10000 passes. Checking before the cast keeps the value
        // within what a long can hold, and `out` is untouched on refusal.
        if (v < 0 || v > kMaxCount || v != std::floor(v)) return false;
        out = static_cast<long>(v);
        return true;
    }

private:
    // The zero character at the end of the text matches none of the characters tested for, so
    // callers need no bounds check of their own.
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void skip_space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    std::size_t digits_run() {
        std::size_t n = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++n;
        return n;
    }
    bool fail(std::size_t start) {
        i_ = start;
        return false;
    }
    const std::string& s_;
    std::size_t i_ = 0;
};

// Reads a count and then that many x,y pairs: "2 10 20 30 40" gives (10,20) and (30,40). Points
// are appended, and those read before a failure stay in `out`, so the caller must not use it when
// this returns false.
bool read_points(NumberReader& r, std::vector<std::pair<double, double>>& out, const char* what,
                 std::string& error) {
    long n;
    if (!r.count(n)) {
        error = std::string("no valid count of ") + what;
        return false;
    }
    for (long i = 0; i < n; ++i) {
        double x, y;
        if (!r.number(x) || !r.number(y)) {
            error = std::string("fewer ") + what + " than announced";
            return false;
        }
        out.emplace_back(x, y);
    }
    return true;
}

// Works like read_points, but with four numbers per area: x, y, horizontal scale, vertical scale.
// dosya_yaz_place writes them in the same order.
bool read_areas(NumberReader& r, std::vector<PlaceArea>& out, const char* what, std::string& error) {
    long n;
    if (!r.count(n)) {
        error = std::string("no valid count of ") + what;
        return false;
    }
    for (long i = 0; i < n; ++i) {
        PlaceArea a;
        if (!r.number(a.x) || !r.number(a.y) || !r.number(a.xs) || !r.number(a.ys)) {
            error = std::string("fewer ") + what + " than announced";
            return false;
        }
        out.push_back(a);
    }
    return true;
}

// ============================================================================================
// [SECTION] Screen objects of the readers
// ============================================================================================

void fill_nodes(List1<CircleRef>& list, int& total, const std::vector<std::pair<double, double>>& pts) {
    // Markers above the new count are never read again; they go with the old village.
    for (int i = 1; i <= list.last(); ++i) safe_remove(list.get(i));
    // Clearing comes after the removal, because the list is how the old circles are found.
    list.clear();
    total = static_cast<int>(pts.size());
    for (int i = 1; i <= total; ++i) {
        CircleRef c = eng::new_circle(pts[static_cast<std::size_t>(i - 1)].first,
                                      pts[static_cast<std::size_t>(i - 1)].second, 20);
        // These nodes get no touch listener here, unlike those made by node_add in the developer
        // editor.
        c->alpha = game_state.editor.test_alpha;
        list[i] = c;
    }
}

// Empties the slots but does not shorten the list. `count` must still be the old total, so call
// this before the total is reset.
void remove_areas(List1<ImageRef>& list, int count) {
    for (int i = 1; i <= count; ++i) {
        if (list.get(i)) {
            list[i]->remove_self();
            list[i] = nullptr;
        }
    }
}

void build_areas(List1<ImageRef>& list, int& total, const std::vector<PlaceArea>& areas, const char* file) {
    total = static_cast<int>(areas.size());
    for (int i = 1; i <= total; ++i) {
        // The file's areas count from 0 and the list from 1, hence the shift by one.
        const PlaceArea& a = areas[static_cast<std::size_t>(i - 1)];
        ImageRef img = pan_create(file, 100, 100);
        img->x = a.x;
        img->y = a.y;
        img->xScale = a.xs;
        img->yScale = a.ys;
        img->visible = false;
        img->alpha = game_state.editor.place_alpha;
        // Inserting at position 2 leaves whatever is first in the group in its place; each new
        // area goes in front of the earlier ones in the group's order.
        game_state.common.arkagrup->insert(2, img);
        list[i] = img;
    }
}

// Readers resolve names through the resource path, whereas write_doc uses the documents path.
bool read_resource(const std::string& file, std::string& text) {
    return eng::Device::read_file(eng::device().resource_path(file), text);
}

// Success or failure goes to the console alone; callers get no result back.
void write_doc(const std::string& name, const std::string& text) {
    if (eng::Device::write_file_atomic(eng::device().docs_path(name), text))
        console(name + " yazildi");
    else
        console(name + " cannot be written in " + eng::device().docs_dir);
}

void write_number(std::string& out, double v) {
    out += format_number(v);
    // The line break keeps numbers apart: 12 followed by 34 would otherwise be read back as 1234.
    out += '\n';
}

}  // namespace

// ============================================================================================
// [SECTION] Parsers and readers
// ============================================================================================

std::string format_number(double v) {
    char buf[64];
    // Keeps up to 14 significant digits and drops trailing zeros: 640 gives "640" and 0.1 + 0.2
    // gives "0.3". Very large values come out like "1e+20", which NumberReader also accepts.
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

bool parse_path_file(const std::string& text, PathFile& out, std::string& error) {
    NumberReader r(text);
    // read_points appends, so points left from an earlier use of `out` must go first.
    out = PathFile{};
    // The blocks must come in this order. The first bad one stops the reading and names itself in
    // `error`; text after the third block is not looked at.
    return read_points(r, out.red, "red nodes", error) && read_points(r, out.green, "green nodes", error) &&
           read_points(r, out.blue, "blue nodes", error);
}

// Weapon areas come first, then mine areas; they end up in the red and the green list
// respectively.
bool parse_place_file(const std::string& text, PlaceFile& out, std::string& error) {
    NumberReader r(text);
    out = PlaceFile{};
    return read_areas(r, out.weapon, "weapon areas", error) && read_areas(r, out.mine, "mine areas", error);
}

void map_yarat_from(const PathFile& p) {
    GameState& g = game_state;
    // Building the paths also puts the money back to the starting amount.
    g.common.total_money = tun::start_money;
    money_hesapla();
    fill_nodes(g.editor.node_red, g.editor.total_node_red, p.red);
    fill_nodes(g.editor.node_green, g.editor.total_node_green, p.green);
    fill_nodes(g.editor.node_blue, g.editor.total_node_blue, p.blue);
}

void place_yukle_from(const PlaceFile& p) {
    GameState& g = game_state;
    // Both removals rely on the old village's totals, so they come before the totals are zeroed
    // and build_areas sets new ones.
    remove_areas(g.editor.place_red, g.editor.total_place_red);
    remove_areas(g.editor.place_green, g.editor.total_place_green);
    g.editor.total_place_red = 0;
    g.editor.total_place_green = 0;
    build_areas(g.editor.place_red, g.editor.total_place_red, p.weapon, "kirmizi.png");
    build_areas(g.editor.place_green, g.editor.total_place_green, p.mine, "yesil.png");
    g.common.bolum_tamamlandi = 0;
}

// `error` tells an unreadable file ("cannot be read") from a malformed one, where the parser names
// the block.
bool read_path_file(const std::string& file, PathFile& out, std::string& error) {
    std::string text;
    if (!read_resource(file, text)) {
        error = "cannot be read";
        return false;
    }
    return parse_path_file(text, out, error);
}

bool read_place_file(const std::string& file, PlaceFile& out, std::string& error) {
    std::string text;
    if (!read_resource(file, text)) {
        error = "cannot be read";
        return false;
    }
    return parse_place_file(text, out, error);
}

bool map_yarat(const std::string& file) {
    PathFile p;
    std::string error;
    // Nothing on screen changes until the whole file has parsed, so a bad file leaves the current
    // nodes and money as they were.
    if (!read_path_file(file, p, error)) {
        console(file + ": " + error);
        return false;
    }
    map_yarat_from(p);
    return true;
}

bool place_yukle(const std::string& file) {
    PlaceFile p;
    std::string error;
    // As in map_yarat, a failed read returns before any existing area is removed.
    if (!read_place_file(file, p, error)) {
        console(file + ": " + error);
        return false;
    }
    place_yukle_from(p);
    return true;
}

// ============================================================================================
// [SECTION] Writers (developer editor)
// ============================================================================================

void dosya_yaz() {
    GameState& g = game_state;
    std::string out;
    // Writes the count, then x and y for each slot. An empty slot is written as 0,0, so the number
    // of pairs still matches the count.
    auto nodes = [&](List1<CircleRef>& list, int total) {
        write_number(out, total);
        for (int i = 1; i <= total; ++i) {
            CircleRef c = list.get(i);
            write_number(out, c ? c->x : 0);
            write_number(out, c ? c->y : 0);
        }
    };
    nodes(g.editor.node_red, g.editor.total_node_red);
    nodes(g.editor.node_green, g.editor.total_node_green);
    nodes(g.editor.node_blue, g.editor.total_node_blue);
    // The file name is fixed, so each save replaces the previous one, whichever village is loaded.
    write_doc("map2.txt", out);
}

void dosya_yaz_place() {
    GameState& g = game_state;
    std::string out;
    auto areas = [&](List1<ImageRef>& list, int total) {
        write_number(out, total);
        for (int i = 1; i <= total; ++i) {
            ImageRef a = list.get(i);
            write_number(out, a ? a->x : 0);
            write_number(out, a ? a->y : 0);
            // An empty slot gets scale 1, beside position 0,0, to keep four numbers per area.
            write_number(out, a ? a->xScale : 1);
            write_number(out, a ? a->yScale : 1);
        }
    };
    // Red before green, because parse_place_file takes the first block as weapon areas and the
    // second as mine areas.
    areas(g.editor.place_red, g.editor.total_place_red);
    areas(g.editor.place_green, g.editor.total_place_green);
    write_doc("map1_place.txt", out);
}

// ============================================================================================
// [SECTION] Bring-up
// ============================================================================================

void editor_load() {
    // Drops the references without taking anything off the screen, which is the work of
    // editor_unload, and leaves the totals alone.
    GameState& g = game_state;
    g.editor.node_red.clear();
    g.editor.node_green.clear();
    g.editor.node_blue.clear();
    g.editor.place_red.clear();
    g.editor.place_green.clear();
    g.editor.hand_icon = nullptr;
}

// Undoes editor_load and map_yukle's paths and areas: every node and area removed, the lists
// empty, the editor's own controls gone.
void editor_unload() {
    GameState& g = game_state;
    for (List1<CircleRef>* nodes : {&g.editor.node_red, &g.editor.node_green, &g.editor.node_blue}) {
        // Each object is removed before its list is cleared, since the list is the way to reach
        // it.
        for (int i = 1; i <= nodes->last(); ++i) safe_remove(nodes->get(i));
        nodes->clear();
    }
    for (List1<ImageRef>* areas : {&g.editor.place_red, &g.editor.place_green}) {
        for (int i = 1; i <= areas->last(); ++i) safe_remove(areas->get(i));
        areas->clear();
    }
    // With the totals at 0, the next place_yukle_from finds no old areas to remove.
    g.editor.total_node_red = g.editor.total_node_green = g.editor.total_node_blue = 0;
    g.editor.total_place_red = g.editor.total_place_green = 0;
    for (int i = 1; i <= g.editor.editor_palette.last(); ++i) safe_remove(g.editor.editor_palette.get(i));
    g.editor.editor_palette.clear();
    safe_remove(g.editor.editor_slider1);
    safe_remove(g.editor.editor_slider2);
    g.editor.editor_slider1.reset();
    g.editor.editor_slider2.reset();
    // The selection is a further reference to an area just removed; dropping it lets that area go
    // and leaves the slider callbacks nothing to scale.
    g.editor.current_area.reset();
}
