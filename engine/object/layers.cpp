/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks.
 */
#include "engine/object/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

// Built on the first call, so it is ready even for callers that run during static initialisation.
std::array<std::string, kLayerCount>& names() {
    static std::array<std::string, kLayerCount> table = [] {
        std::array<std::string, kLayerCount> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[5] = "UI";
        return t;
    }();
    return table;
}

}  // namespace

int Layers::fromName(std::string_view name) {
    auto& t = names();
    // Unnamed layers are skipped, so an empty name gives -1; of two layers with one name, the
    // lower wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (!t[i].empty() && t[i] == name) return i;
    return -1;
}

const std::string& Layers::name(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? names()[layer] : none;
}

void Layers::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        log::error("Layer out of range: " + std::to_string(layer));
        return;
    }
    names()[layer] = std::move(name);
}

uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) {
    uint32_t m = 0;
    // An unknown name gives -1, whose bit is 0, so it adds nothing. "Water" and "UI" give 0x30.
    for (auto n : layerNames) m |= bit(fromName(n));
    return m;
}

}  // namespace engine
