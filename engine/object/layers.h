#pragma once
// Layers 0..31 with names, and masks of them. Queries use masks; "default" is every layer but the
// ignore-queries layer.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultQueryMask = ~(1u << kIgnoreRaycastLayer);

class Layers {
public:
    /// -1 when no layer has that name.
    static int fromName(std::string_view name);
    static const std::string& name(int layer);
    /// Refuses layers outside 0..31 with a log line.
    static void setName(int layer, std::string name);
    static uint32_t mask(std::initializer_list<std::string_view> names);
    static uint32_t bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
};

}  // namespace engine
