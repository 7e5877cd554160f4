// The scene graph: stacking, insertion, removal and lifetime, transforms and bounds,
// sprite frames on the game clock, text measuring.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] The tree: order, insertion and removal
// [SECTION] Bounds, transforms and what comes down the tree
// [SECTION] Sprites and texts
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using eng::Ref;

// ============================================================================================
// [SECTION] Fixture
// ============================================================================================

class DisplayTest : public ::testing::Test {
protected:
    // These tests start from the estimate and install metrics of their own; the backend's
    // (when another test started it) are put back after, or later tests would lay text out
    // by the estimate.
    void SetUp() override {
        eng::engine_init();
        backend_metrics_ = eng::text_metrics();
        eng::set_text_metrics(nullptr);
    }
    void TearDown() override {
        eng::set_text_metrics(backend_metrics_);
        eng::engine_shutdown();
    }
    eng::TextMetrics* backend_metrics_ = nullptr;
    static std::shared_ptr<eng::Image> named(const std::string& n) {
        auto o = eng::new_image(n + ".png", 10, 10);
        o->name = n;
        return o;
    }
    static std::string order(const eng::Group& g) {
        std::string s;
        for (const Ref& c : g.children()) s += c->name;
        return s;
    }
};

// ============================================================================================
// [SECTION] The tree: order, insertion and removal
// ============================================================================================

TEST_F(DisplayTest, NewObjectsGoOnTopOfTheStageInOrder) {
    auto a = named("a");
    auto g = eng::new_group();
    g->name = "g";
    auto b = named("b");
    EXPECT_EQ(order(eng::stage()), "agb");
    g->add(a);  // leaves the stage
    EXPECT_EQ(order(eng::stage()), "gb");
    EXPECT_EQ(a->parent(), g.get());
    auto c = named("c");  // new objects still land on the stage, not in the last group
    EXPECT_EQ(c->parent(), &eng::stage());
}

TEST_F(DisplayTest, InsertPositionsAreOneBasedAndMoveTheObject) {
    struct Case {
        int position;
        const char* moved;  // "x" comes from another group; a, b, c are already inside
        const char* expected;
    };
    const Case cases[] = {
        {1, "x", "xabc"}, {2, "x", "axbc"},  {4, "x", "abcx"}, {99, "x", "abcx"},
        {0, "x", "xabc"}, {-3, "x", "xabc"}, {1, "c", "cab"},  {3, "a", "bca"},
        {2, "a", "bac"},  {99, "b", "acb"},  {1, "a", "abc"},
    };
    for (const Case& c : cases) {
        eng::engine_init();
        auto g = eng::new_group();
        auto other = eng::new_group();
        std::vector<std::shared_ptr<eng::Image>> kids;
        for (const char* n : {"a", "b", "c"}) {
            kids.push_back(named(n));
            g->add(kids.back());
        }
        auto x = named("x");
        other->add(x);
        const std::string m = c.moved;
        Ref moving = m == "x" ? Ref(x) : Ref(kids[static_cast<std::size_t>(m[0] - 'a')]);
        g->insert(c.position, moving);
        EXPECT_EQ(order(*g), c.expected) << "insert(" << c.position << ", " << m << ")";
        EXPECT_EQ(moving->parent(), g.get());
        EXPECT_EQ(other->num_children(), m == "x" ? 0 : 1);
        EXPECT_EQ(g->index_of(moving.get()), int(std::string(c.expected).find(m)) + 1);
    }
}

TEST_F(DisplayTest, InsertingAChildByItsOwnListEntryIsSafe) {
    auto g = eng::new_group();
    for (const char* n : {"a", "b", "c"}) g->add(named(n));
    g->insert(1, g->children()[2]);  // a reference into the list being edited
    EXPECT_EQ(order(*g), "cab");
}

TEST_F(DisplayTest, RemoveSelfDetachesAndMarksRemovedAndAGroupTakesItsChildren) {
    auto g = eng::new_group();
    auto inner = eng::new_group();
    auto a = named("a"), b = named("b");
    g->add(inner);
    inner->add(a);
    g->add(b);
    g->remove_self();
    for (const Ref& o : {Ref(g), Ref(inner), Ref(a), Ref(b)}) {
        EXPECT_TRUE(o->removed());
        EXPECT_EQ(o->parent(), nullptr);
    }
    EXPECT_EQ(g->num_children(), 0);
    EXPECT_EQ(eng::stage().num_children(), 0);
    g->remove_self();     // harmless twice
    eng::stage().add(a);  // a removed object is not brought back
    EXPECT_EQ(eng::stage().num_children(), 0);
}

// Removing many at once leaves the same tree as removing them one by one: the others keep
// their order (also in a layer with slack in front, from inserts near the bottom), a
// group goes with its children, and a removed, missing or parentless object is harmless.
TEST_F(DisplayTest, RemoveAllLeavesWhatRemovingOneByOneLeaves) {
    auto names_of = [](const eng::Group& g) {
        std::string out;
        for (const Ref& c : g.children()) out += c->name + " ";
        return out;
    };
    std::string layers[2];
    for (int by_one = 0; by_one < 2; ++by_one) {
        auto layer = eng::new_group();
        std::vector<Ref> kids;
        for (int i = 0; i < 12; ++i) {
            auto o = named("k" + std::to_string(i));
            layer->insert(2, o);  // second from the bottom, as the remains go
            kids.push_back(o);
        }
        auto inner = eng::new_group();
        auto deep = named("deep");
        inner->add(deep);
        layer->add(inner);
        auto loose = std::make_shared<eng::Image>("loose.png", 1, 1);  // in no group
        auto gone = named("gone");
        gone->remove_self();
        const std::vector<Ref> doomed = {kids[0], kids[5], inner, kids[11], loose, gone, kids[6], nullptr};
        if (by_one) {
            for (const Ref& o : doomed)
                if (o) o->remove_self();
        } else {
            std::vector<eng::DisplayObject*> raw;
            for (const Ref& o : doomed) raw.push_back(o.get());
            eng::DisplayObject::remove_all(raw);
        }
        for (const Ref& o : doomed) {
            if (!o) continue;
            EXPECT_TRUE(o->removed()) << o->name;
            EXPECT_EQ(o->parent(), nullptr) << o->name;
        }
        EXPECT_TRUE(deep->removed());
        for (int i : {1, 2, 3, 4, 7, 8, 9, 10}) {
            EXPECT_FALSE(kids[static_cast<std::size_t>(i)]->removed());
            EXPECT_EQ(kids[static_cast<std::size_t>(i)]->parent(), layer.get());
        }
        layer->insert(2, named("after"));  // the list still takes inserts at both ends
        layer->add(named("top"));
        layers[by_one] = names_of(*layer);
        layer->remove_self();
    }
    EXPECT_EQ(layers[0], layers[1]);
    EXPECT_EQ(layers[0], "k10 after k9 k8 k7 k4 k3 k2 k1 top ");
}

TEST_F(DisplayTest, RemovingAnObjectWhoseOnlyHandleIsItsGroupIsSafe) {
    std::weak_ptr<eng::DisplayObject> weak;
    {
        auto o = named("a");
        weak = o;
    }
    weak.lock()->remove_self();  // the stage held the last handle
    EXPECT_TRUE(weak.expired());
}

TEST_F(DisplayTest, AGroupsDestructorLeavesItsChildrenWithoutAParent) {
    auto child = named("a");
    {
        auto g = std::make_shared<eng::Group>();  // never on the stage
        g->add(child);
        EXPECT_EQ(child->parent(), g.get());
    }
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(child->removed());
    eng::stage().add(child);  // and it can be put back
    EXPECT_EQ(child->parent(), &eng::stage());
}

// ============================================================================================
// [SECTION] Bounds, transforms and what comes down the tree
// ============================================================================================

TEST_F(DisplayTest, BoundsFollowAnchorScaleRotationAndParents) {
    struct Case {
        const char* what;
        double ax, ay, sx, sy, rot;
        eng::Rect expected;
    };
    // A 40 x 20 image at (100, 50).
    const Case cases[] = {
        {"centre anchor", 0.5, 0.5, 1, 1, 0, {80, 40, 120, 60}},
        {"top-left anchor", 0, 0, 1, 1, 0, {100, 50, 140, 70}},
        {"bottom-right anchor", 1, 1, 1, 1, 0, {60, 30, 100, 50}},
        {"scaled about the centre", 0.5, 0.5, 2, 3, 0, {60, 20, 140, 80}},
        {"scaled about the corner", 0, 0, 2, 0.5, 0, {100, 50, 180, 60}},
        {"quarter turn about the centre", 0.5, 0.5, 1, 1, 90, {90, 30, 110, 70}},
        {"quarter turn about the corner", 0, 0, 1, 1, 90, {80, 50, 100, 90}},
        {"half turn about the corner", 0, 0, 1, 1, -180, {60, 30, 100, 50}},
    };
    for (const Case& c : cases) {
        auto o = eng::new_image("i.png", 40, 20);
        o->x = 100;
        o->y = 50;
        o->anchorX = c.ax;
        o->anchorY = c.ay;
        o->xScale = c.sx;
        o->yScale = c.sy;
        o->rotation = c.rot;
        const eng::Rect r = o->bounds();
        EXPECT_NEAR(r.x0, c.expected.x0, 1e-9) << c.what;
        EXPECT_NEAR(r.y0, c.expected.y0, 1e-9) << c.what;
        EXPECT_NEAR(r.x1, c.expected.x1, 1e-9) << c.what;
        EXPECT_NEAR(r.y1, c.expected.y1, 1e-9) << c.what;
    }
}

TEST_F(DisplayTest, ParentsTransformsApplyOutwards) {
    auto outer = eng::new_group();
    auto inner = eng::new_group();
    outer->add(inner);
    outer->x = 200;
    outer->y = 100;
    outer->set_scale(2);
    inner->x = 10;
    inner->rotation = 90;               // turns its children about its origin
    auto o = eng::new_circle(5, 0, 5);  // box 10 x 10 about (5, 0) in inner's space
    inner->add(o);
    // In inner's space the box is [0,10] x [-5,5]; turned a quarter: [-5,5] x [0,10];
    // moved by 10: [5,15] x [0,10]; doubled and moved by (200, 100).
    const eng::Rect r = o->bounds();
    EXPECT_NEAR(r.x0, 210, 1e-9);
    EXPECT_NEAR(r.x1, 230, 1e-9);
    EXPECT_NEAR(r.y0, 100, 1e-9);
    EXPECT_NEAR(r.y1, 120, 1e-9);
    const eng::Rect gb = outer->bounds();
    EXPECT_NEAR(gb.x0, 210, 1e-9);
    EXPECT_NEAR(gb.y1, 120, 1e-9);
    // A point through the transform and back.
    double px, py, bx, by;
    const eng::Affine m = o->world_transform();
    m.apply(3, 7, px, py);
    m.inverse().apply(px, py, bx, by);
    EXPECT_NEAR(bx, 3, 1e-9);
    EXPECT_NEAR(by, 7, 1e-9);
}

TEST_F(DisplayTest, AGroupMeasuresTheUnionOfItsChildren) {
    auto g = eng::new_group();
    g->x = 500;  // its own position does not change its size
    auto a = eng::new_image("a.png", 10, 10);
    auto b = eng::new_image("b.png", 20, 40);
    a->x = 0;
    a->y = 0;  // [-5,5] x [-5,5]
    b->x = 100;
    b->y = 50;  // [90,110] x [30,70]
    g->add(a);
    g->add(b);
    EXPECT_DOUBLE_EQ(g->width(), 115);
    EXPECT_DOUBLE_EQ(g->height(), 75);
    const eng::Rect r = g->bounds();
    EXPECT_DOUBLE_EQ(r.x0, 495);
    EXPECT_DOUBLE_EQ(r.x1, 610);
    auto empty = eng::new_group();
    empty->x = 7;
    EXPECT_DOUBLE_EQ(empty->width(), 0);
    EXPECT_DOUBLE_EQ(empty->bounds().x0, 7);
}

TEST_F(DisplayTest, WorldAlphaAndVisibilityComeDownTheTree) {
    auto g = eng::new_group();
    auto o = named("a");
    g->add(o);
    g->alpha = 0.5;
    o->alpha = 0.5;
    EXPECT_DOUBLE_EQ(o->world_alpha(), 0.25);
    EXPECT_TRUE(o->world_visible());
    g->visible = false;
    EXPECT_FALSE(o->world_visible());
}

// ============================================================================================
// [SECTION] Sprites and texts
// ============================================================================================

TEST_F(DisplayTest, SpriteFrameFollowsTheGameClockAndPauseHoldsIt) {
    auto sheet = std::make_shared<eng::SpriteSheet>();
    sheet->frames = 20;
    auto s = eng::new_sprite(sheet, 5, 10, 1000);  // frames 5..14, 100 ms each
    EXPECT_EQ(s->frame(), 5);                      // not playing yet
    eng::clock().advance(300);
    EXPECT_EQ(s->frame(), 5);
    s->play();  // elapsed counts from here
    struct Step {
        double wait;
        int frame;
    };
    for (const Step& st : {Step{0, 5}, Step{99, 5}, Step{1, 6}, Step{899, 14}, Step{1, 5}, Step{250, 7}}) {
        eng::clock().advance(st.wait);
        EXPECT_EQ(s->frame(), st.frame) << "at " << eng::clock().now();
    }
    s->pause();
    eng::clock().advance(5000);
    EXPECT_EQ(s->frame(), 7);
    s->play();
    eng::clock().advance(50);  // 1300 ms played in all: frame 8
    EXPECT_EQ(s->frame(), 8);
}

struct FixedMetrics : eng::TextMetrics {
    std::vector<std::string> asked;
    void measure(const std::string& font, double size, const std::string& text, double& w,
                 double& h) override {
        asked.push_back(font + "|" + text);
        w = double(text.size()) * size;
        h = size;
    }
};

TEST_F(DisplayTest, TextMeasuresItselfWithTheInstalledMetricsOrAnEstimate) {
    auto t = eng::new_text("abc\nhello", "font.ttf", 20);
    EXPECT_DOUBLE_EQ(t->width(), 0.55 * 20 * 5);
    EXPECT_DOUBLE_EQ(t->height(), 1.2 * 20 * 2);
    t->set_text("Diğer ürün");  // ten characters, thirteen bytes
    EXPECT_DOUBLE_EQ(t->width(), 0.55 * 20 * 10);
    EXPECT_DOUBLE_EQ(t->height(), 1.2 * 20);

    FixedMetrics m;
    eng::set_text_metrics(&m);
    t->set_text("abcd");
    EXPECT_DOUBLE_EQ(t->width(), 80);
    EXPECT_DOUBLE_EQ(t->height(), 20);
    auto u = eng::new_text("xy", "other.otf", 10, true);
    EXPECT_DOUBLE_EQ(u->width(), 20);
    EXPECT_EQ(m.asked, (std::vector<std::string>{"font.ttf|abcd", "other.otf|xy"}));
}

// A counter set at every kill is measured only when its box is asked for, and always by
// the metrics installed when it was set; one that goes unmeasured leaves no trace.
TEST_F(DisplayTest, ATextIsMeasuredWhenItsBoxIsAskedForByTheMetricsOfItsSetting) {
    FixedMetrics m;
    eng::set_text_metrics(&m);
    auto t = eng::new_text("a", "font.ttf", 10);
    t->set_text("bb");
    t->set_text("ccc");
    EXPECT_TRUE(m.asked.empty());
    EXPECT_DOUBLE_EQ(t->width(), 30);
    EXPECT_DOUBLE_EQ(t->height(), 10);
    EXPECT_EQ(m.asked, (std::vector<std::string>{"font.ttf|ccc"}));
    {
        auto gone = eng::new_text("never asked", "font.ttf", 10);
        gone->remove_self();
    }
    t->set_text("dddd");
    eng::set_text_metrics(nullptr);  // the waiting text is measured by `m` first
    EXPECT_EQ(m.asked, (std::vector<std::string>{"font.ttf|ccc", "font.ttf|dddd"}));
    EXPECT_DOUBLE_EQ(t->width(), 40);
    t->set_text("ee");  // and from now on estimated
    EXPECT_DOUBLE_EQ(t->width(), 0.55 * 10 * 2);
    EXPECT_EQ(m.asked.size(), 2u);
}

TEST_F(DisplayTest, ResetStageRemovesEverything) {
    auto a = named("a");
    auto g = eng::new_group();
    auto b = named("b");
    g->add(b);
    eng::reset_stage();
    EXPECT_EQ(eng::stage().num_children(), 0);
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(b->removed());
    EXPECT_FALSE(eng::stage().removed());
}

}  // namespace
