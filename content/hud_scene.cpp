// The gun's part of the game screen: the fire controls, the ammunition counters, the flame gauge and the
// camera toggle.

#include "content/hud_scene.h"

#include <string>
#include <string_view>
#include <utility>

#include "content/hud_layout.h"
#include "content/kit.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/flickering.h"
#include "game/weapons/gun_rotater.h"
#include "game/weapons/shootter.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::UiRect;
using engine::World;

// ---- colours ---------------------------------------------------------------------------------------
constexpr Color kPanel{0.04f, 0.04f, 0.07f, 0.62f};
constexpr Color kButton{0.08f, 0.08f, 0.12f, 0.85f};
constexpr Color kShootRed{0.72f, 0.1f, 0.08f, 0.9f};
/// the flame's charge, bright, and the spent share over it, as dark as the other controls
constexpr Color kGaugeCharge{1.f, 0.55f, 0.12f, 0.9f};
constexpr Color kGaugeMask{0.08f, 0.08f, 0.12f, 0.94f};
constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};

// ---- widgets ---------------------------------------------------------------------------------------

Object* findBelow(Object& root, std::string_view name) {
    for (Object* c : root.children()) {
        if (c->name() == name) return c;
        if (Object* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

engine::Image& image(World& world, std::string name, Object& parent, const UiRect& rect, Color color,
                     engine::Image::Shape shape = engine::Image::Shape::RoundedRect) {
    auto& img = uiObject(world, std::move(name), parent, rect).addComponent<engine::Image>();
    img.color = color;
    img.shape = shape;
    return img;
}

engine::TextLabel& label(World& world, std::string name, Object& parent, const UiRect& rect,
                         const std::string& text, float size, Color color = kWhite) {
    auto& t = uiObject(world, std::move(name), parent, rect).addComponent<engine::TextLabel>();
    t.setText(text);
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    return t;
}

/// A round-cornered control with an icon; its image takes the presses. `under` adds what lies below the icon.
template <class Under = void (*)(Object&)>
engine::Button& control(
    World& world, Object& parent, std::string name, const UiRect& rect, Color face, const char* iconName,
    std::string action, Under under = [](Object&) {}) {
    auto& img = image(world, std::move(name), parent, rect, face);
    img.raycastTarget = true;
    img.cornerRadius = 28;
    Object& o = img.object();
    under(o);
    UiRect inner = UiRect::stretch();
    inner.sizeDelta = {-rect.sizeDelta.x * 0.4f, -rect.sizeDelta.y * 0.4f};
    image(world, "Icon", o, inner, kWhite, engine::Image::Shape::Icon).icon = iconName;
    auto& b = o.addComponent<engine::Button>();
    b.actionName = std::move(action);
    return b;
}

/// One counter row: a panel (what the empty pulse shrinks) with an icon and the count.
engine::TextLabel& counter(World& world, Object& parent, const std::string& name, int row,
                           const char* iconName) {
    Object& row_ = image(world, name + "Panel", parent, hud::counter(row), kPanel).object();
    image(world, name + "Icon", row_, UiRect::anchored({0.f, 0.5f}, {40.f, 0.f}, {44.f, 44.f}), kWhite,
          engine::Image::Shape::Icon)
        .icon = iconName;
    auto& count = label(world, name + "Text", row_,
                        UiRect::anchored({1.f, 0.5f}, {-24.f, 0.f}, {120.f, 56.f}), "0", 40);
    count.alignment = engine::TextAlign::Right;
    return count;
}

}  // namespace

Hud buildHud(World& world, SceneRefs& refs, const engine::Ref<game::Shootter>& gun,
             const engine::Ref<game::GunRotater>& aim) {
    Hud hud;
    Object* screen = refs.gameScreen ? refs.gameScreen.get() : refs.canvas.get();
    if (!screen) return hud;
    Object* controls = findBelow(*screen, "controllerCanvas");
    Object& layer = controls ? *controls : *screen;

    Object& ammo = uiObject(world, "Ammunition", layer, UiRect::stretch());
    hud.bullets = &counter(world, ammo, "Bullet", 0, "bullet");
    hud.rockets = &counter(world, ammo, "Bajuka", 1, "rocket");
    hud.grenades = &counter(world, ammo, "Grenade", 2, "bullet");
    // nothing launches grenades: the counter is kept, not shown
    hud.grenades->object().parent()->setActive(false);

    // The fire controls stand in a column up the right edge from the bottom-right corner, the large shoot
    // button in the corner: the bottom of the screen, where the car and the nearest zombies are, stays clear.
    auto& shoot = control(world, layer, "Shoot", hud::shoot(), kShootRed, "bullet", "Shootter.Shoot");
    shoot.onPress = [gun] {
        if (gun) gun->Shoot();
    };
    auto& bazooka =
        control(world, layer, "Bazooka", hud::bazooka(), kButton, "rocket", "Shootter.ShootLauncher");
    bazooka.onPress = [gun] {
        if (gun) gun->ShootLauncher();
    };
    if (game::Shootter* s = gun.get()) {
        s->shootControls.emplace_back(shoot);
        s->launcherControls.emplace_back(bazooka);
    }
    // The flame's gauge, under its icon: the control's face is the charge, and the spent share darkens it
    // from the top down, as dark as the other controls, so the charge left reads as a level.
    engine::Image* gauge = nullptr;
    auto& flame = control(world, layer, "Flame", hud::flame(), kGaugeCharge, "flame",
                          "Shootter.fireButtonDown", [&](Object& face) {
                              auto& mask = image(world, "FireMask", face, UiRect::stretch(), kGaugeMask);
                              mask.cornerRadius = 28;
                              mask.fill = engine::Image::Fill::Vertical;
                              mask.fillOrigin = 1;
                              mask.fillAmount = 0.f;
                              gauge = &mask;
                          });
    flame.onPress = [gun] {
        if (gun) gun->fireButtonDown();
    };
    flame.onRelease = [gun] {
        if (gun) gun->fireButtonUp();
    };
    hud.gauge = gauge;

    // A control like the others: a dark face with a white caption; the mode light at its left turns red
    // in the rotated-camera mode.
    auto& rotate = image(world, "RotateCam", layer, hud::rotateCam(), kButton);
    rotate.raycastTarget = true;
    rotate.cornerRadius = 20;
    Object& rotateObject = rotate.object();
    label(world, "Label", rotateObject, UiRect::anchored({1.f, 0.5f}, {-10.f, 0.f}, {190.f, 56.f}),
          "ROTATE CAM", 24, kWhite);
    auto& modeLight =
        image(world, "ModeLight", rotateObject, UiRect::anchored({0.f, 0.5f}, {14.f, 0.f}, {18.f, 18.f}),
              kWhite, engine::Image::Shape::Circle);
    auto& toggle = rotateObject.addComponent<engine::Button>();
    toggle.actionName = "GunRotater.toggleCamSensitivity";
    toggle.onClick = [aim] {
        if (aim) aim->toggleCamSensitivity();
    };
    rotateObject.addComponent<game::Flickering>().flickeringObj = rotateObject;
    hud.rotateImage = &modeLight;
    hud.rotateButton = &rotateObject;
    return hud;
}

}  // namespace content
