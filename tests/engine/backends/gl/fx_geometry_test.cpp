#include "engine/backends/gl/fx_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine::gl {
namespace {

// The camera at the origin looks along +z: a sprite's z is its distance.
SpriteDesc sprite(float z, QuadShape shape, BlendMode blend) {
    SpriteDesc s;
    s.position = {0, 0, z};
    s.shape = shape;
    s.blend = blend;
    return s;
}

struct DrawRun {
    BlendMode blend;
    bool softOnly;
    size_t quads;
    bool operator==(const DrawRun&) const = default;
};

std::vector<DrawRun> runs(const FxBuilder& fx) {
    std::vector<DrawRun> out;
    for (const FxGroup& g : fx.groups()) out.push_back({g.blend, g.softOnly, g.quadCount()});
    return out;
}

/// Distance of each quad, in drawing order.
std::vector<float> depths(const FxBuilder& fx) {
    std::vector<float> out;
    for (const FxGroup& g : fx.groups())
        for (size_t q = g.firstQuad; q < g.firstQuad + g.quads; ++q)
            out.push_back(fx.vertices()[q * 4].position.z);
    return out;
}

TEST(FxGeometryTest, AdditiveSoftGlowsGatherIntoOneRunWhateverTheirOrder) {
    FrameDesc f;
    for (int i = 0; i < 6; ++i)
        f.sprites.push_back(
            sprite(float(10 + i), i % 2 ? QuadShape::Soft : QuadShape::Star, BlendMode::Additive));
    FxBuilder fx;
    fx.build(f);
    EXPECT_EQ(runs(fx),
              (std::vector<DrawRun>{{BlendMode::Additive, true, 3}, {BlendMode::Additive, false, 3}}));
}

TEST(FxGeometryTest, BlendedQuadsKeepFarToNearOrderAcrossRunsUntilTheyScatter) {
    FrameDesc f;
    // Far to near: two soft, a disc, one soft.
    f.sprites = {sprite(5, QuadShape::Soft, BlendMode::Alpha), sprite(30, QuadShape::Soft, BlendMode::Alpha),
                 sprite(20, QuadShape::Disc, BlendMode::Alpha),
                 sprite(40, QuadShape::Soft, BlendMode::Alpha)};
    FxBuilder fx;
    fx.build(f);
    EXPECT_EQ(runs(fx),
              (std::vector<DrawRun>{
                  {BlendMode::Alpha, true, 2}, {BlendMode::Alpha, false, 1}, {BlendMode::Alpha, true, 1}}));
    EXPECT_EQ(depths(fx), (std::vector<float>{40, 30, 20, 5}));

    // Alternating shapes would split into a run a quad: they draw as one run with the general program.
    f.sprites.clear();
    for (int i = 0; i < 40; ++i)
        f.sprites.push_back(sprite(float(i), i % 2 ? QuadShape::Soft : QuadShape::Ring, BlendMode::Alpha));
    fx.build(f);
    EXPECT_EQ(runs(fx), (std::vector<DrawRun>{{BlendMode::Alpha, false, 40}}));
    const std::vector<float> d = depths(fx);
    EXPECT_TRUE(std::is_sorted(d.rbegin(), d.rend()));
}

}  // namespace
}  // namespace engine::gl
