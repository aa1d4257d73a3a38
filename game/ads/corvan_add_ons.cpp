#include "game/ads/corvan_add_ons.h"

#include "engine/platform/analytics.h"
#include "engine/platform/device_services.h"

namespace game {

void CorvanAddOns::onCreate() {
    ins = this;
    // The scene is built once and never replaced, so the first instance lives for the whole program
    // without being moved anywhere; the flag only marks that it has been made.
    if (!created) created = true;
}

void CorvanAddOns::onStart() {
    engine::analytics().gameStarted();
    engine::deviceServices().setKeepScreenOn(true);
}

void CorvanAddOns::onQuit() {
    engine::analytics().gameFinished(true, 1);
}

void CorvanAddOns::onDestroy() {
    if (ins == this) ins = nullptr;
}

void CorvanAddOns::ReportSceneLoaded(int SceneNumber) {
    engine::analytics().customEvent("Scene Loaded: " + std::to_string(SceneNumber));
}

}  // namespace game
