#pragma once
// Shared by the object tests: a component that notes every hook it sees, and a world with a fixed
// frame time.

#include <string>
#include <vector>

#include "engine/object/world.h"

namespace engine::test {

using Notes = std::vector<std::string>;

inline constexpr double kFrame = 1.0 / 60;

/// Notes "<label> <hook>" for each hook into a journal the test owns.
class Probe : public ComponentOf<Probe> {
public:
    Probe(Notes* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onQuit() override { note("quit"); }
    void onDestroy() override { note("destroy"); }

    void note(const std::string& what) const { journal_->push_back(label_ + " " + what); }
    const std::string& label() const { return label_; }

private:
    Notes* journal_;
    std::string label_;
};

/// Runs frames of a fixed length.
inline void runFrames(World& world, int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.step(dt);
}

}  // namespace engine::test
