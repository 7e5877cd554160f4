// Retained scene graph.
//
// Objects are shared by std::shared_ptr; the game keeps them in its state and tests
// them for presence. `remove_self` detaches an object from its group at once and marks
// it removed (a removed object is never drawn, hit or tweened again); memory goes when
// the last handle goes. A new object is appended to the stage (the root group) on top of
// everything until it is inserted into a group. Draw order is depth-first in child order.
//
// Positions: an object's (x, y) is where its anchor point lies in its parent's space.
// The anchor is a fraction of the object's own box: (0, 0) top-left, (0.5, 0.5) centre
// (the default). Scale and rotation (degrees, clockwise) turn about the anchor.
// A group has no box of its own: its (x, y) is the origin of its children's space, and
// its anchor is not used.
//
// Index of this file:
// [SECTION] Values: colour, rectangle, transform
// [SECTION] Display objects
// [SECTION] Groups
// [SECTION] Pictures, sprites, circles and texts
// [SECTION] Custom drawing
// [SECTION] Creation: every new object is appended on top of the stage
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// ============================================================================================
// [SECTION] Values: colour, rectangle, transform
// ============================================================================================

struct Color {
    float r = 1, g = 1, b = 1;
};

struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// 2D affine transform: (x, y) -> (a x + c y + e, b x + d y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine then(const Affine& outer) const;  // this first, then outer
    void apply(double x, double y, double& ox, double& oy) const;
    Affine inverse() const;  // identity when not invertible (a scale of 0)
};

enum class Kind { Group, Image, Sprite, Circle, Text, Emitter, Custom };

// ============================================================================================
// [SECTION] Display objects
// ============================================================================================

struct TouchEvent;
class Group;

// Touch listener: returns true when it handled the touch; false lets it fall to the
// next object beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(Kind k) : kind_(k) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise on screen
    double alpha = 1;     // 0..1
    double anchorX = 0.5, anchorY = 0.5;
    Color tint;  // multiplies the object's colours (the fill of a text)
    bool visible = true;
    double wobble = 0;  // wobble filter amplitude in canvas units; 0 = no filter
    std::string name;   // for diagnostics only

    TouchListener on_touch;  // empty: the object takes no touches

    // Content box before transforms (width x height, its top-left at -anchor * size).
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }

    Group* parent() const { return parent_; }
    bool removed() const { return removed_; }
    // Detaches from the parent and marks removed; a group takes all its children
    // with it (each detached and marked removed). Harmless when already removed.
    void remove_self();
    // remove_self for many objects, with the same result: each group's children are gone
    // over once for all of them (the thousands of remains cleared at an attack's end)
    // instead of once per object. The caller holds every object while this runs.
    static void remove_all(const std::vector<DisplayObject*>& objs);

    // Transform from the object's content space (box top-left = (0,0)) to the canvas.
    Affine world_transform() const;
    // Local transform: content space to the parent's space.
    Affine local_transform() const;
    // Axis-aligned bounds on the canvas after every transform up the tree. A group's
    // are the union of its children's (a point at its origin when it has none).
    Rect bounds() const;
    // Product of alpha up the tree and whether every ancestor is visible.
    double world_alpha() const;
    bool world_visible() const;

    void set_tint(float r, float g, float b) { tint = Color{r, g, b}; }
    void set_scale(double s) { xScale = yScale = s; }

protected:
    friend class Group;
    Kind kind_;
    Group* parent_ = nullptr;
    bool removed_ = false;
};

using Ref = std::shared_ptr<DisplayObject>;

// The children of a group in draw order (index 0 at the bottom). A vector with slack in
// front of its first element, so that an object goes in or out cheaply near either end:
// the game puts most objects on top, or second from the bottom of a layer that holds
// thousands of remains.
class ChildList {
public:
    using const_iterator = std::vector<Ref>::const_iterator;
    const_iterator begin() const { return store_.begin() + static_cast<std::ptrdiff_t>(front_); }
    const_iterator end() const { return store_.end(); }
    std::size_t size() const { return store_.size() - front_; }
    bool empty() const { return size() == 0; }
    const Ref& operator[](std::size_t i) const { return store_[front_ + i]; }
    const Ref& front() const { return store_[front_]; }
    const Ref& back() const { return store_.back(); }
    // Index of obj, searching from both ends at once; size() when absent.
    std::size_t find(const DisplayObject* obj) const;
    void insert(std::size_t i, Ref obj);  // i <= size()
    Ref erase(std::size_t i);             // i < size(); gives the list's handle
    void erase_removed();                 // every child marked removed, the others kept in order
    std::vector<Ref> take();              // every child, the list left empty

private:
    std::vector<Ref> store_;  // [0, front_) is empty slack
    std::size_t front_ = 0;
};

// ============================================================================================
// [SECTION] Groups
// ============================================================================================

class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) { anchorX = anchorY = 0; }
    ~Group() override;

    // Appends on top. Moves the object out of its old group first. A removed object
    // stays removed and is not added. The handle is taken by value: a handle of a derived
    // type converts once, straight into the list (every copy is two atomic operations).
    void add(Ref obj);
    // 1-based position; a position past the end appends, one below 1 puts it at the
    // bottom. Moves from the old group (the position counts after it left).
    void insert(int position, Ref obj);
    const ChildList& children() const { return children_; }
    int num_children() const { return static_cast<int>(children_.size()); }
    // 1-based index of obj among the children, 0 when not a child.
    int index_of(const DisplayObject* obj) const;

    // A drawing hint, nothing more: the renderer may keep the children that have stopped
    // changing (pictures, paused sprites) drawn into a picture of their own and draw that
    // instead, until one of them changes or the order around them does. For a layer of
    // thousands of still objects; the bottom child (its backdrop) is always drawn itself.
    bool cache_settled = false;

    // Groups have no box of their own; these report the union of the children.
    double width() const override;
    double height() const override;

private:
    friend class DisplayObject;
    Ref detach(DisplayObject* obj);  // the list's handle of obj; null when not a child
    ChildList children_;
};

using GroupRef = std::shared_ptr<Group>;

// ============================================================================================
// [SECTION] Pictures, sprites, circles and texts
// ============================================================================================

class Image : public DisplayObject {
public:
    Image(std::string file, double w, double h)
        : DisplayObject(Kind::Image), file(std::move(file)), w(w), h(h) {}
    std::string file;  // picture file name in the resource directory
    double w, h;       // shown size at scale 1
    double width() const override { return w; }
    double height() const override { return h; }
};

// A sheet: frames of frame_w x frame_h laid left to right, top to bottom, numbered from 1.
struct SpriteSheet {
    std::string file;
    int frame_w = 100, frame_h = 100;
    int frames = 1;
    int columns = 0;  // frames per row in the image; 0 = all in one row
};

using SheetRef = std::shared_ptr<const SpriteSheet>;

// An animated sprite. Its frame is a function of the game clock: frame = first +
// floor(elapsed / loop_ms * count) mod count, where elapsed is the playing time since
// play(). pause() holds the current frame; play() continues from it.
class Sprite : public DisplayObject {
public:
    Sprite(SheetRef sheet, int first, int count, double loop_ms);
    SheetRef sheet;
    int first, count;
    double loop_ms;

    void play();
    void pause();
    bool playing() const { return playing_; }
    int frame() const;  // 1-based frame of the sheet shown now

    double width() const override { return sheet ? sheet->frame_w : 0; }
    double height() const override { return sheet ? sheet->frame_h : 0; }

private:
    bool playing_ = false;
    double started_ = 0;  // clock at play(), shifted back by the time already played
    double held_ = 0;     // elapsed playing time when paused
};

class Circle : public DisplayObject {
public:
    explicit Circle(double radius) : DisplayObject(Kind::Circle), radius(radius) {}
    double radius;
    Color fill{1, 1, 1};
    double width() const override { return radius * 2; }
    double height() const override { return radius * 2; }
};

enum class Align { Left, Center, Right };

class TextMetrics;

// Plain or embossed text, UTF-8, lines split at "\n". The text colour is `tint`.
// Its box is measured by the TextMetrics installed when its text is set, once the box is
// first asked for (a counter changed at every kill is not measured until it is drawn or
// touched); installing other metrics first measures every text still waiting.
class Text : public DisplayObject {
public:
    Text(std::string utf8, std::string font_file, double size, bool embossed);
    ~Text() override;
    const std::string& text() const { return text_; }
    void set_text(const std::string& utf8);
    const std::string& font() const { return font_; }
    double size() const { return size_; }
    bool embossed() const { return embossed_; }
    Align align = Align::Left;  // alignment of lines within the box

    double width() const override {
        if (waiting_ >= 0) measure();
        return w_;
    }
    double height() const override {
        if (waiting_ >= 0) measure();
        return h_;
    }

private:
    friend void set_text_metrics(TextMetrics* m);
    void wait_for_measure();
    void stop_waiting() const;
    void measure() const;
    std::string text_, font_;
    double size_;
    bool embossed_;
    mutable double w_ = 0, h_ = 0;
    mutable int waiting_ = -1;  // index among the texts waiting to be measured; -1: measured
};

// Measures text for layout and hit tests; supplied by the backend (SDL_ttf), so the
// headless game lays text out exactly as the window does. Valid for the whole run once
// installed with set_text_metrics. Without one, a text is estimated at 0.55 x size per
// character of its longest line and 1.2 x size per line.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual void measure(const std::string& font_file, double size, const std::string& utf8, double& w,
                         double& h) = 0;
    // The rows of the box that hold the glyphs' ink, from the box's top: the highest
    // glyph's top and the lowest glyph's bottom, in units. False when the face is unknown.
    virtual bool ink(const std::string& font_file, double size, const std::string& utf8, double& top,
                     double& bottom) {
        (void)font_file, (void)size, (void)utf8, (void)top, (void)bottom;
        return false;
    }
};
void set_text_metrics(TextMetrics* m);  // not owned; nullptr = rough built-in estimate
TextMetrics* text_metrics();            // the installed metrics; nullptr when none
// The ink rows of `t`'s box as the installed metrics give them (without metrics, or for an
// unknown face: an estimate, 0.2 and 1.0 of the size below the top of a one-line box).
void text_ink(const Text& t, double& top, double& bottom);

// ============================================================================================
// [SECTION] Custom drawing
// ============================================================================================

// A user-drawn object. The backend draws an Emitter as its particles; any other Custom
// as a solid rectangle of its box in its tint colour (the slider's track).
class Custom : public DisplayObject {
public:
    Custom() : DisplayObject(Kind::Custom) {}
    double w = 0, h = 0;
    double width() const override { return w; }
    double height() const override { return h; }
};

// ============================================================================================
// [SECTION] Creation: every new object is appended on top of the stage
// ============================================================================================

Group& stage();
GroupRef new_group();
std::shared_ptr<Image> new_image(const std::string& file, double w, double h);
std::shared_ptr<Sprite> new_sprite(const SheetRef& sheet, int first, int count, double loop_ms);
std::shared_ptr<Circle> new_circle(double x, double y, double radius);
std::shared_ptr<Text> new_text(const std::string& utf8, const std::string& font_file, double size,
                               bool embossed = false);
// Appends an object made elsewhere (an emitter, a slider) on top of the stage.
void put_on_stage(Ref obj);

// Removes every child of the stage (a fresh game).
void reset_stage();

// The object under a desktop pointer that reacts to it: drawn a little brighter. Held
// weakly (a removed object is no longer highlighted); it changes only how things look.
void set_highlight(const Ref& obj);
const DisplayObject* highlight();

// Pictures drawn fainter than the game asks, by file name: their opacity times `factor`
// (clamped to 0..1; 1 forgets the file). A flash drawn at a third of its opacity changes
// the screen by a third as much. It changes only how things look, never the objects.
void set_picture_dimming(const std::string& file, double factor);
// The factor for `file`: 1 unless set.
double picture_dimming(const std::string& file);
// True when some picture is dimmed (drawing asks only then).
bool pictures_dimmed();

}  // namespace eng
