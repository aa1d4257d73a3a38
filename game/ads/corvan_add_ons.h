#pragma once
// The game's one contact with outside services: analytics, the screen's sleep, adverts (none here).

#include <string>

#include "engine/object/component.h"

namespace game {

class CorvanAddOns : public engine::ComponentOf<CorvanAddOns> {
public:
    static inline CorvanAddOns* ins = nullptr;
    /// whether an instance has been made to outlive scene loads (the game loads no other scene)
    static inline bool created = false;

    static constexpr const char* kDefaultPackageIdentifier = "com.deadlane.game";

    /// the game's own store identifier; a build setting the program hands over
    std::string packageIdentifier = kDefaultPackageIdentifier;

    void onCreate() override;
    void onStart() override;
    void onQuit() override;
    void onDestroy() override;

    /// Sends the custom event "Scene Loaded: N".
    void ReportSceneLoaded(int SceneNumber);
    /// No advert service: never one to show.
    bool IfVideoAvailable() const { return false; }
    void showAd() {}
};

}  // namespace game
