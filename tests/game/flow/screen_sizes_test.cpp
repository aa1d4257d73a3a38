// The built-in scene on every screen it is played on (tests/game/flow/screen_sizes.h), through the frame
// loop: every control a finger can press has a touch area of at least 44 points each way on the screen,
// no two controls' touch areas meet, none meets a box of the HUD (the fuel box, the counters, the record
// box...), no two boxes meet, and the pop-up messages stay off the boxes and the controls. On the start
// screen, the run's HUD and the training screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/backends/gl/font_atlas.h"
#include "engine/backends/gl/text_layout.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/hud/ui_stuff.h"
#include "tests/game/flow/screen_sizes.h"

namespace {

using test_screens::kScreenSizes;
using test_screens::ScreenSize;

constexpr double kDt = 1.0 / 60.0;

std::string describe(const engine::Rect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
           std::to_string(int(r.h));
}

bool isUnder(const engine::Object* o, const engine::Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

bool isControl(const engine::Object& o) {
    auto* b = o.getComponent<engine::Button>();
    auto* s = o.getComponent<engine::Slider>();
    return (b && b->isActiveAndEnabled() && b->interactable) || (s && s->isActiveAndEnabled());
}

struct Laid {
    const engine::Object* object;
    engine::Rect rect;  // a control's touch area, a box's drawn rect, a message's text
};

struct Layout {
    std::vector<Laid> controls, boxes, messages;
};

/// What a player sees below `root` on the screen applied: controls, and the boxes (shown panels that are
/// no control's face and cover less than the whole screen).
void collect(const engine::Object& o, engine::Vec2 screen, bool inControl, Layout& out) {
    if (!o.activeInHierarchy()) return;
    const bool control = isControl(o);
    if (control) out.controls.push_back({&o, engine::touchRect(o, screen)});
    if (auto* img = o.getComponent<engine::Image>(); img && !control && !inControl &&
                                                     img->isActiveAndEnabled() && img->color.a > 0.f &&
                                                     img->shape != engine::Image::Shape::Icon) {
        const engine::Rect r = engine::screenRect(o, screen);
        if (r.w < 0.9f * screen.x || r.h < 0.9f * screen.y) out.boxes.push_back({&o, r});
    }
    for (const engine::Object* c : o.children()) collect(*c, screen, inControl || control, out);
}

class ScreenSizesTest : public ::testing::Test {
protected:
    ScreenSizesTest() {
        engine::input().clear();
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        step(1);
    }
    ~ScreenSizesTest() override {
        engine::Screen::set(1280, 720);
        engine::Screen::setPixelRatio(1.f);
        engine::Screen::setSafeArea({});
    }
    void step(int frames) {
        while (frames-- > 0) world.step(kDt);
    }

    /// Checks what shows below `root` on every screen; `messages` adds the pop-up lines shown.
    void expectRoomy(const engine::Object& root, const char* what, std::size_t fewestControls,
                     bool messages = false) {
        for (const ScreenSize& s : kScreenSizes) {
            SCOPED_TRACE(std::string(what) + " on a " + s.name);
            s.apply();
            step(1);
            const engine::Vec2 screen = s.pixels();
            Layout laid;
            collect(root, screen, false, laid);
            if (messages) addMessages(screen, laid);
            ASSERT_GE(laid.controls.size(), fewestControls);
            const float least = engine::kMinTouchPoints * s.ratio;
            for (const Laid& c : laid.controls) {
                EXPECT_GE(c.rect.w, least - 0.01f) << c.object->name() << " touch area " << describe(c.rect);
                EXPECT_GE(c.rect.h, least - 0.01f) << c.object->name() << " touch area " << describe(c.rect);
                EXPECT_TRUE(c.rect.x >= 0.f && c.rect.y >= 0.f && c.rect.x + c.rect.w <= screen.x &&
                            c.rect.y + c.rect.h <= screen.y)
                    << c.object->name() << " touch area off the screen: " << describe(c.rect);
                // a press at the touch area's edge lands on the control
                const engine::Vec2 centre = c.rect.center();
                for (engine::Vec2 edge :
                     {engine::Vec2(0.f, c.rect.h * 0.49f), engine::Vec2(0.f, -c.rect.h * 0.49f),
                      engine::Vec2(c.rect.w * 0.49f, 0.f), engine::Vec2(-c.rect.w * 0.49f, 0.f)}) {
                    const engine::Vec2 p = centre + edge;
                    const engine::Button* b = engine::UiEvents::buttonAt(world, p, screen);
                    const engine::Slider* sl = engine::UiEvents::sliderAt(world, p, screen);
                    const engine::Object* hit = b ? &b->object() : sl ? &sl->object() : nullptr;
                    EXPECT_EQ(hit, c.object)
                        << c.object->name() << " misses a press at " << p.x << ", " << p.y;
                }
            }
            const auto related = [](const Laid& a, const Laid& b) {
                return isUnder(a.object, b.object) || isUnder(b.object, a.object);
            };
            const auto expectApart = [&](const std::vector<Laid>& as, const std::vector<Laid>& bs,
                                         bool same) {
                for (std::size_t i = 0; i < as.size(); ++i)
                    for (std::size_t j = same ? i + 1 : 0; j < bs.size(); ++j) {
                        const Laid &a = as[i], &b = bs[j];
                        if (related(a, b)) continue;
                        EXPECT_FALSE(a.rect.overlaps(b.rect))
                            << a.object->name() << " " << describe(a.rect) << " meets " << b.object->name()
                            << " " << describe(b.rect);
                    }
            };
            expectApart(laid.controls, laid.controls, true);
            expectApart(laid.controls, laid.boxes, false);
            expectApart(laid.boxes, laid.boxes, true);
            expectApart(laid.messages, laid.boxes, false);
            expectApart(laid.messages, laid.controls, false);
        }
    }

    /// The longest pop-ups the run shows, all at once, each as wide as its text.
    void showMessages() {
        for (const char* text : {"Time added +30 sec !!!", " Speed change by +33% ", "Head Shots !!!"})
            refs.ui->ShowMessage(text, engine::Color(1, 1, 1, 1));
        step(1);
    }
    void addMessages(engine::Vec2 screen, Layout& laid) {
        ASSERT_TRUE(atlas) << "the fonts cannot be read";
        const engine::Object* messages = refs.canvas->findChild("Messages");
        ASSERT_NE(messages, nullptr);
        const float scale = screen.y / 720.f;
        int shown = 0;
        for (const engine::Object* m : messages->children()) {
            auto* label = m->getComponent<engine::TextLabel>();
            if (!m->activeInHierarchy() || !label) continue;
            engine::gl::TextParams params;
            params.size = label->fontSize * scale;
            params.face = label->bold ? engine::gl::FontFace::Bold : engine::gl::FontFace::Regular;
            const float w = engine::gl::measureText(*atlas, label->text(), params).x;
            const engine::Rect r = engine::screenRect(*m, screen);
            laid.messages.push_back({m, {r.center().x - w * 0.5f, r.y, w, r.h}});
            ++shown;
        }
        EXPECT_EQ(shown, 3);
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::unique_ptr<engine::gl::FontAtlas> atlas = [] {
        auto a = std::make_unique<engine::gl::FontAtlas>();
        if (!a->load()) a.reset();
        return a;
    }();
};

TEST_F(ScreenSizesTest, StartScreen) {
    // start, training, more games, rate us, the sensitivity slider
    expectRoomy(*refs.startScreen, "the start screen", 5u);
}

TEST_F(ScreenSizesTest, RunHudWithPopUps) {
    refs.manager->StartGame();
    step(240);
    ASSERT_TRUE(refs.gameScreen->activeInHierarchy());
    showMessages();
    // shoot, bazooka, flame, rotate camera, gear up and down
    expectRoomy(*refs.gameScreen, "the run's HUD", 6u, true);
}

TEST_F(ScreenSizesTest, TrainingScreen) {
    refs.scenes->TrainingSeason();
    step(150);
    ASSERT_TRUE(refs.trainingScreen->activeInHierarchy());
    // fire, bazooka, flame, gear up and down
    expectRoomy(*refs.trainingScreen, "the training screen", 5u);
}

}  // namespace
