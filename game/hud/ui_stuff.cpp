#include "game/hud/ui_stuff.h"

#include <cstdint>

#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/platform/device_services.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/hud/flow_events.h"
#include "game/hud/text_a_nim.h"

namespace game {
namespace {

constexpr const char* kStorePage = "market://details?id=";
/// seconds of a message's fade-out, after which it is hidden
constexpr float kMessageFade = 1.f;
/// message copies made at the start: more than a busy second of kills shows at once
constexpr int kMessagesAtStart = 24;
/// bytes of message text each copy has room for from the start
constexpr std::size_t kMessageChars = 48;

}  // namespace

void UiStuff::onStart() {
    ENGINE_ASSERT(trans, "the pop-up messages need the tweens they fade on (trans)");
    ENGINE_ASSERT(txtSample, "the pop-up messages need their template (txtSample)");
    text_.reserve(kMessageChars);
    for (int i = 0; i < kMessagesAtStart; ++i) makeMessage();
}

void UiStuff::onDisable() {
    // the fades stop with this component: none may stay on screen half faded
    for (auto& message : messages_)
        if (auto* label = message.get()) hide(*label);
}

void UiStuff::onDestroy() {
    if (ins == this) ins = nullptr;
}

engine::TextLabel& UiStuff::freeMessage() {
    for (auto& message : messages_)
        if (auto* label = message.get(); label && !label->object().activeSelf()) return *label;
    return makeMessage();
}

engine::TextLabel& UiStuff::makeMessage() {
    engine::Object& source = txtSample->object();
    engine::Object& copy = world().copy(source, source.parent());
    copy.setActive(false);
    // the template's own remover would destroy the copy a second after it first shows: this one is kept
    if (auto* remover = copy.getComponent<TextANim>()) world().destroy(*remover);
    auto& label = *copy.getComponent<engine::TextLabel>();
    label.reserveText(kMessageChars);
    messages_.emplace_back(label);
    return label;
}

void UiStuff::hide(engine::TextLabel& label) {
    label.object().setActive(false);
    // back to the template's text unannounced, so that the next message reads as a change, as on a new copy
    // (also on the way out of the scene, when the template may be gone first)
    if (auto* sample = txtSample.get()) label.setTextWithoutNotify(sample->text());
}

void UiStuff::ShowMessage(std::string_view msg, engine::Color cl) {
    engine::TextLabel& label = freeMessage();
    engine::Object& copy = label.object();
    copy.setSiblingIndex(SIZE_MAX);  // drawn over older messages, as a new copy would be
    text_.assign(msg);
    label.setText(text_);
    label.color = {cl.r, cl.g, cl.b, 1.f};
    startRoutine(_fadeMessage(label, {cl.r, cl.g, cl.b, 0.f}));
    copy.setActive(true);
    if (FlowEvents::messageShown) FlowEvents::messageShown(text_);
}

// As the linear colour tween of the shared animations component, then hidden for the next message.
engine::Routine UiStuff::_fadeMessage(engine::Ref<engine::TextLabel> label, engine::Color to) {
    co_await engine::wait(0.f);
    if (auto* l = label.get()) {
        const engine::Color from = l->color;
        // the time run so far, a frame's time at a time: a sum, not a count of steps
        float timer = 0.f;
        while (timer <= kMessageFade) {
            if ((l = label.get()))
                l->color =
                    engine::lerp(from, to, engine::clamp01(trans->Linar.evaluate(timer / kMessageFade)));
            co_await engine::nextFrame();
            timer += time().deltaTime();
        }
        if ((l = label.get())) l->color = to;
    } else {
        co_await engine::wait(kMessageFade);
    }
    if (auto* l = label.get()) hide(*l);
}

void UiStuff::More() {
    if (gameLinks.empty()) return;
    const int pick = engine::random().range(0, static_cast<int>(gameLinks.size()));
    engine::deviceServices().openUrl(kStorePage + gameLinks[static_cast<std::size_t>(pick)]);
}

void UiStuff::RateUs() {
    const std::string id =
        CorvanAddOns::ins ? CorvanAddOns::ins->packageIdentifier : CorvanAddOns::kDefaultPackageIdentifier;
    engine::deviceServices().openUrl(kStorePage + id);
}

}  // namespace game
