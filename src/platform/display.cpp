// Index of this file:
// [SECTION] Affine transforms
// [SECTION] Display objects
// [SECTION] Groups
// [SECTION] Child lists
// [SECTION] Sprites
// [SECTION] Texts
// [SECTION] The stage and creation

#include "display.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <map>

#include "engine.h"

namespace eng {

// ============================================================================================
// [SECTION] Affine transforms
// ============================================================================================

Affine Affine::then(const Affine& o) const {
    Affine r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.e = o.a * e + o.c * f + o.e;
    r.f = o.b * e + o.d * f + o.f;
    return r;
}

void Affine::apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
}

Affine Affine::inverse() const {
    const double det = a * d - b * c;
    if (det == 0) return Affine{};
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.e = (c * f - d * e) / det;
    r.f = (b * e - a * f) / det;
    return r;
}

namespace {

// Cosine and sine of a clockwise angle in degrees, exact at the quarter turns so that
// a rotation of 90 leaves whole-number bounds whole.
void turn(double degrees, double& cs, double& sn) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    if (r == 0) {
        cs = 1;
        sn = 0;
        return;
    }
    if (r == 90) {
        cs = 0;
        sn = 1;
        return;
    }
    if (r == 180) {
        cs = -1;
        sn = 0;
        return;
    }
    if (r == 270) {
        cs = 0;
        sn = -1;
        return;
    }
    const double rad = r * 3.14159265358979323846 / 180.0;
    cs = std::cos(rad);
    sn = std::sin(rad);
}

void grow(Rect& r, bool& any, double x, double y) {
    if (!any) {
        r = Rect{x, y, x, y};
        any = true;
        return;
    }
    r.x0 = std::min(r.x0, x);
    r.y0 = std::min(r.y0, y);
    r.x1 = std::max(r.x1, x);
    r.y1 = std::max(r.y1, y);
}

// Grows `out` by the box of `o`, whose content space `to_space` maps into the target
// space. A group contributes its children's boxes; an empty group nothing.
void add_box(const DisplayObject& o, const Affine& to_space, Rect& out, bool& any) {
    if (o.kind() == Kind::Group) {
        for (const Ref& c : static_cast<const Group&>(o).children())
            add_box(*c, c->local_transform().then(to_space), out, any);
        return;
    }
    const double w = o.width(), h = o.height();
    const double xs[] = {0, w, 0, w}, ys[] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        double x, y;
        to_space.apply(xs[i], ys[i], x, y);
        grow(out, any, x, y);
    }
}

}  // namespace

// ============================================================================================
// [SECTION] Display objects
// ============================================================================================

Affine DisplayObject::local_transform() const {
    double cs, sn;
    turn(rotation, cs, sn);
    Affine m;
    m.a = cs * xScale;
    m.b = sn * xScale;
    m.c = -sn * yScale;
    m.d = cs * yScale;
    double ox = 0, oy = 0;  // the anchor point in content space
    if (kind_ != Kind::Group) {
        ox = anchorX * width();
        oy = anchorY * height();
    }
    m.e = x - (m.a * ox + m.c * oy);
    m.f = y - (m.b * ox + m.d * oy);
    return m;
}

Affine DisplayObject::world_transform() const {
    Affine m = local_transform();
    for (const Group* p = parent_; p; p = p->parent_) m = m.then(p->local_transform());
    return m;
}

Rect DisplayObject::bounds() const {
    const Affine m = world_transform();
    Rect r;
    bool any = false;
    add_box(*this, m, r, any);
    if (!any) {
        double ox, oy;
        m.apply(0, 0, ox, oy);
        r = Rect{ox, oy, ox, oy};
    }
    return r;
}

double DisplayObject::world_alpha() const {
    double a = alpha;
    for (const Group* p = parent_; p; p = p->parent_) a *= p->alpha;
    return a;
}

bool DisplayObject::world_visible() const {
    if (!visible) return false;
    for (const Group* p = parent_; p; p = p->parent_)
        if (!p->visible) return false;
    return true;
}

void DisplayObject::remove_self() {
    if (removed_) return;
    assert(this != &stage() && "the stage is never removed (reset_stage empties it)");
    if (this == &stage()) return;
    // Detaching may drop the last handle; stay alive until done (on the group's own handle,
    // taken out of its list, when there is one).
    const Ref keep = parent_ ? parent_->detach(this) : weak_from_this().lock();
    removed_ = true;
    if (kind_ == Kind::Group) {
        std::vector<Ref> kids = static_cast<Group*>(this)->children_.take();
        for (const Ref& c : kids) {
            c->parent_ = nullptr;
            c->remove_self();
        }
    }
}

void DisplayObject::remove_all(const std::vector<DisplayObject*>& objs) {
    std::vector<Group*> parents;
    for (DisplayObject* o : objs) {
        if (!o || o->removed_) continue;
        if (o->kind_ == Kind::Group || o == &stage()) {
            o->remove_self();  // its children go with it
            continue;
        }
        o->removed_ = true;  // still in its parent's list until the pass below
        if (o->parent_ && std::find(parents.begin(), parents.end(), o->parent_) == parents.end())
            parents.push_back(o->parent_);
    }
    for (Group* g : parents) {
        for (const Ref& c : g->children_)
            if (c->removed_) c->parent_ = nullptr;
        g->children_.erase_removed();
    }
}

// ============================================================================================
// [SECTION] Groups
// ============================================================================================

Group::~Group() {
    for (const Ref& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

void Group::add(Ref obj) { insert(num_children() + 1, std::move(obj)); }

void Group::insert(int position, Ref keep) {
    assert(keep && "Group::insert needs an object");
    if (!keep || keep->removed()) return;
    // Our own handle: the caller's may be an element of a children list we are about to edit.
    DisplayObject* o = keep.get();
    for (const DisplayObject* g = this; g; g = g->parent_) {
        assert(g != o && "a group cannot be put inside itself");
        if (g == o) return;
    }
    if (o->parent_) o->parent_->detach(o);
    int index = position - 1;
    index = std::max(0, std::min(index, num_children()));
    children_.insert(static_cast<std::size_t>(index), std::move(keep));
    o->parent_ = this;
}

int Group::index_of(const DisplayObject* obj) const {
    const std::size_t i = children_.find(obj);
    return i < children_.size() ? static_cast<int>(i) + 1 : 0;
}

Ref Group::detach(DisplayObject* obj) {
    const std::size_t i = children_.find(obj);
    if (i == children_.size()) return nullptr;
    obj->parent_ = nullptr;
    return children_.erase(i);
}

// ============================================================================================
// [SECTION] Child lists
// ============================================================================================

namespace {
// Whether obj is among the eight children from p on: one test for all eight.
bool among_eight(const Ref* p, const DisplayObject* obj) {
    // Summed as whole numbers, not short-circuited: no branch a test.
    const int hits = int(p[0].get() == obj) + int(p[1].get() == obj) + int(p[2].get() == obj) +
                     int(p[3].get() == obj) + int(p[4].get() == obj) + int(p[5].get() == obj) +
                     int(p[6].get() == obj) + int(p[7].get() == obj);
    return hits != 0;
}
}  // namespace

std::size_t ChildList::find(const DisplayObject* obj) const {
    // Objects usually leave near an end (the top, or the bottom of a layer of remains, where
    // a shot lies a few hundred deep under what landed during its flight): eight at a time
    // from each end in turn. An object is in a list once, so the order does not matter.
    const Ref* p = store_.data() + front_;
    const std::size_t n = size();
    std::size_t lo = 0, hi = n;
    while (hi - lo >= 16) {
        if (among_eight(p + lo, obj)) break;
        lo += 8;
        if (among_eight(p + hi - 8, obj)) {
            lo = hi - 8;
            break;
        }
        hi -= 8;
    }
    for (; lo < hi; ++lo)
        if (p[lo].get() == obj) return lo;
    return n;
}

void ChildList::insert(std::size_t i, Ref obj) {
    const std::size_t n = size();
    if (i >= n / 2) {
        store_.insert(store_.begin() + static_cast<std::ptrdiff_t>(front_ + i), std::move(obj));
        return;
    }
    if (front_ == 0) {
        // Make room in front, as much again as the list holds, so this stays rare.
        const std::size_t slack = std::max<std::size_t>(8, n);
        std::vector<Ref> grown(slack + n);
        std::move(store_.begin(), store_.end(), grown.begin() + static_cast<std::ptrdiff_t>(slack));
        store_.swap(grown);
        front_ = slack;
    }
    auto first = store_.begin() + static_cast<std::ptrdiff_t>(front_);
    std::move(first, first + static_cast<std::ptrdiff_t>(i), first - 1);
    --front_;
    store_[front_ + i] = std::move(obj);
}

Ref ChildList::erase(std::size_t i) {
    const std::size_t n = size();
    auto first = store_.begin() + static_cast<std::ptrdiff_t>(front_);
    Ref out = std::move(first[static_cast<std::ptrdiff_t>(i)]);
    if (i < n / 2) {
        std::move_backward(first, first + static_cast<std::ptrdiff_t>(i),
                           first + static_cast<std::ptrdiff_t>(i) + 1);
        store_[front_].reset();
        ++front_;
    } else {
        store_.erase(first + static_cast<std::ptrdiff_t>(i));
    }
    if (store_.size() == front_) {  // empty: give the slack back to the end
        store_.clear();
        front_ = 0;
    }
    return out;
}

void ChildList::erase_removed() {
    const auto first = store_.begin() + static_cast<std::ptrdiff_t>(front_);
    store_.erase(std::remove_if(first, store_.end(), [](const Ref& c) { return c->removed(); }),
                 store_.end());
    if (store_.size() == front_) {  // empty: give the slack back to the end
        store_.clear();
        front_ = 0;
    }
}

std::vector<Ref> ChildList::take() {
    std::vector<Ref> out(std::make_move_iterator(store_.begin() + static_cast<std::ptrdiff_t>(front_)),
                         std::make_move_iterator(store_.end()));
    store_.clear();
    front_ = 0;
    return out;
}

namespace {
Rect children_box(const Group& g) {
    Rect r;
    bool any = false;
    for (const Ref& c : g.children()) add_box(*c, c->local_transform(), r, any);
    return r;
}
}  // namespace

double Group::width() const {
    const Rect r = children_box(*this);
    return r.x1 - r.x0;
}

double Group::height() const {
    const Rect r = children_box(*this);
    return r.y1 - r.y0;
}

// ============================================================================================
// [SECTION] Sprites
// ============================================================================================

Sprite::Sprite(SheetRef sheet, int first, int count, double loop_ms)
    : DisplayObject(Kind::Sprite), sheet(std::move(sheet)), first(first), count(count), loop_ms(loop_ms) {}

void Sprite::play() {
    if (playing_) return;
    started_ = clock().now() - held_;
    playing_ = true;
}

void Sprite::pause() {
    if (!playing_) return;
    held_ = clock().now() - started_;
    playing_ = false;
}

int Sprite::frame() const {
    if (count <= 0 || !(loop_ms > 0)) return first;
    const double elapsed = playing_ ? clock().now() - started_ : held_;
    // elapsed * count / loop_ms rather than elapsed / loop_ms * count: exact on the
    // frame boundaries of whole-number times.
    double k = std::floor(elapsed * count / loop_ms);
    k = std::fmod(k, static_cast<double>(count));
    if (k < 0) k += count;
    return first + static_cast<int>(k);
}

// ============================================================================================
// [SECTION] Texts
// ============================================================================================

namespace {
TextMetrics* g_metrics = nullptr;

void estimate(const std::string& utf8, double size, double& w, double& h) {
    int lines = 1, chars = 0, widest = 0;
    for (unsigned char ch : utf8) {
        if (ch == '\n') {
            ++lines;
            chars = 0;
            continue;
        }
        if ((ch & 0xC0) != 0x80) widest = std::max(widest, ++chars);  // count code points
    }
    w = 0.55 * size * widest;
    h = 1.2 * size * lines;
}

// The texts set since their box was last measured, each knowing its index here. Never
// destroyed: texts held by other static objects still leave it at the program's exit.
std::vector<const Text*>& waiting() {
    static auto* list = new std::vector<const Text*>;
    return *list;
}

}  // namespace

TextMetrics* text_metrics() { return g_metrics; }

void set_text_metrics(TextMetrics* m) {
    // Every waiting text is measured by the metrics that were installed when it was set.
    while (!waiting().empty()) waiting().back()->measure();
    g_metrics = m;
}

Text::Text(std::string utf8, std::string font_file, double size, bool embossed)
    : DisplayObject(Kind::Text),
      text_(std::move(utf8)),
      font_(std::move(font_file)),
      size_(size),
      embossed_(embossed) {
    wait_for_measure();
}

Text::~Text() {
    if (waiting_ >= 0) stop_waiting();
}

void Text::set_text(const std::string& utf8) {
    if (utf8 == text_) return;
    text_ = utf8;
    wait_for_measure();
}

void Text::wait_for_measure() {
    if (waiting_ >= 0) return;
    waiting_ = static_cast<int>(waiting().size());
    waiting().push_back(this);
}

void Text::stop_waiting() const {
    std::vector<const Text*>& list = waiting();
    const std::size_t i = static_cast<std::size_t>(waiting_);
    list[i] = list.back();
    list[i]->waiting_ = waiting_;
    list.pop_back();
    waiting_ = -1;
}

void text_ink(const Text& t, double& top, double& bottom) {
    if (g_metrics && g_metrics->ink(t.font(), t.size(), t.text(), top, bottom)) return;
    top = 0.2 * t.size();
    bottom = std::max(top, t.height() - 0.2 * t.size());
}

void Text::measure() const {
    assert(waiting_ >= 0 && "Text::measure: only a waiting text is measured");
    if (g_metrics)
        g_metrics->measure(font_, size_, text_, w_, h_);
    else
        estimate(text_, size_, w_, h_);
    stop_waiting();
}

// ============================================================================================
// [SECTION] The stage and creation
// ============================================================================================

Group& stage() {
    static const GroupRef root = [] {
        GroupRef g = std::make_shared<Group>();
        g->name = "stage";
        return g;
    }();
    return *root;
}

void put_on_stage(Ref obj) { stage().add(std::move(obj)); }

GroupRef new_group() {
    GroupRef g = std::make_shared<Group>();
    put_on_stage(g);
    return g;
}

std::shared_ptr<Image> new_image(const std::string& file, double w, double h) {
    auto o = std::make_shared<Image>(file, w, h);
    put_on_stage(o);
    return o;
}

std::shared_ptr<Sprite> new_sprite(const SheetRef& sheet, int first, int count, double loop_ms) {
    auto o = std::make_shared<Sprite>(sheet, first, count, loop_ms);
    put_on_stage(o);
    return o;
}

std::shared_ptr<Circle> new_circle(double x, double y, double radius) {
    auto o = std::make_shared<Circle>(radius);
    o->x = x;
    o->y = y;
    put_on_stage(o);
    return o;
}

std::shared_ptr<Text> new_text(const std::string& utf8, const std::string& font_file, double size,
                               bool embossed) {
    auto o = std::make_shared<Text>(utf8, font_file, size, embossed);
    put_on_stage(o);
    return o;
}

void reset_stage() {
    const std::vector<Ref> kids(stage().children().begin(), stage().children().end());
    for (const Ref& c : kids) c->remove_self();
    set_highlight(nullptr);
}

namespace {
std::weak_ptr<DisplayObject>& highlighted() {
    static std::weak_ptr<DisplayObject> h;
    return h;
}
}  // namespace

void set_highlight(const Ref& obj) { highlighted() = obj; }

namespace {
std::map<std::string, double>& dimmings() {
    static std::map<std::string, double>* d = new std::map<std::string, double>;
    return *d;
}
}  // namespace

void set_picture_dimming(const std::string& file, double factor) {
    factor = factor < 0 ? 0 : factor;
    if (factor >= 1)
        dimmings().erase(file);
    else
        dimmings()[file] = factor;
}

double picture_dimming(const std::string& file) {
    const auto it = dimmings().find(file);
    return it == dimmings().end() ? 1.0 : it->second;
}

bool pictures_dimmed() { return !dimmings().empty(); }

const DisplayObject* highlight() {
    const Ref h = highlighted().lock();
    return h && !h->removed() ? h.get() : nullptr;
}

}  // namespace eng
