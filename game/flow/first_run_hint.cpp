#include "game/flow/first_run_hint.h"

#include "engine/input/input.h"
#include "engine/object/object.h"

namespace game {

void FirstRunHint::lateUpdate() {
    engine::Image* picture = tiltPicture.get();
    engine::TextLabel* w = words.get();
    if (!picture || !w) return;
    const bool phone = engine::input().platform() != engine::Platform::Other;
    const std::string& text = phone ? phoneText : desktopText;
    if (w->text() != text) w->setText(text);
    engine::Object& o = picture->object();
    if (o.activeSelf()) shown_ = true;
    // a desktop has no tilt: its picture stays off, the keys say it all
    if (!phone && o.activeSelf()) o.setActive(false);
    w->color.a = shown_ ? picture->color.a : 0.f;
    // off the screen's walk while invisible
    const bool visible = w->color.a > 0.f;
    if (w->object().activeSelf() != visible) w->object().setActive(visible);
}

}  // namespace game
