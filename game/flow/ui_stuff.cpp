/*
 * Shows each pop-up as its own copy of a template label, so several can fade at once, and builds
 * store addresses from a package identifier for the two link buttons.
 */
#include "game/flow/ui_stuff.h"

#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/platform/device_services.h"
#include "game/anim/transform_animations.h"
#include "game/flow/corvan_add_ons.h"
#include "game/flow/flow_events.h"

namespace game {
namespace {

constexpr const char* kStorePage = "market://details?id=";
/// seconds of a message's fade-out
constexpr float kMessageFade = 1.f;

}  // namespace

void UiStuff::onDestroy() {
    // A newer instance may have taken ins over; it must stay registered.
    if (ins == this) ins = nullptr;
}

void UiStuff::ShowMessage(const std::string& msg, engine::Color cl) {
    auto* sample = txtSample.get();
    if (!sample) return;
    engine::Object& source = sample->object();
    engine::Object& copy = world().copy(source, source.parent());
    auto* label = copy.getComponent<engine::TextLabel>();
    label->setText(msg);
    // Starts opaque whatever cl.a holds; the tween then lowers only alpha. Without trans the
    // message still shows, unfaded.
    label->color = {cl.r, cl.g, cl.b, 1.f};
    if (auto* tweens = trans.get())
        tweens->changeColor(*label, {cl.r, cl.g, cl.b, 0.f}, kMessageFade, "l", 0.f);
    copy.setActive(true);
    // Calling an empty std::function would throw, and a listener is optional.
    if (FlowEvents::messageShown) FlowEvents::messageShown(msg);
}

void UiStuff::More() {
    if (gameLinks.empty()) return;
    const int pick = engine::random().range(0, static_cast<int>(gameLinks.size()));
    engine::deviceServices().openUrl(kStorePage + gameLinks[static_cast<std::size_t>(pick)]);
}

void UiStuff::RateUs() {
    // Falls back on the default identifier while no CorvanAddOns is registered.
    const std::string id =
        CorvanAddOns::ins ? CorvanAddOns::ins->packageIdentifier : CorvanAddOns::kDefaultPackageIdentifier;
    engine::deviceServices().openUrl(kStorePage + id);
}

}  // namespace game
