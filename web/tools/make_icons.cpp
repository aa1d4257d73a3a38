// Paints the page's PNG icons at build time, after the game's SVG icon (app/desktop/deadlane.svg): the
// road running into a dusk sky under the gun's sight. The shapes are the SVG's, in its 256-unit square,
// sampled 4x4 times a pixel.
//
//     make_icons OUT_DIR
//
// writes icon-192.png and icon-512.png (the rounded tile on a clear ground), icon-maskable-512.png (the
// tile filling the square, the sight inside the middle 80 % that launchers keep) and apple-touch-icon.png
// (180 px, filling the square: iOS rounds it itself).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba hex(unsigned rgb, float a = 1.f) {
    return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, a};
}

/// Paints colour c over d.
void over(Rgba& d, const Rgba& c) {
    const float a = c.a + d.a * (1.f - c.a);
    if (a <= 0.f) return;
    const auto mix = [&](float s, float t) { return (s * c.a + t * d.a * (1.f - c.a)) / a; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a};
}

struct P {
    float x, y;
};

/// Inside a convex quad given clockwise or anticlockwise.
bool inQuad(const std::array<P, 4>& q, P p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const P a = q[i], b = q[(i + 1) % 4];
        const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = c > 0.f ? 1 : (c < 0.f ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

float distToSegment(P p, P a, P b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool inRoundedTile(P p) {
    constexpr float lo = 8.f, hi = 248.f, r = 44.f;
    if (p.x < lo || p.x > hi || p.y < lo || p.y > hi) return false;
    const float cx = std::clamp(p.x, lo + r, hi - r), cy = std::clamp(p.y, lo + r, hi - r);
    return std::hypot(p.x - cx, p.y - cy) <= r;
}

/// The SVG's colour at p (in its 256 units); tile: whether the rounded tile's clip applies.
Rgba sample(P p, bool rounded) {
    Rgba out{0, 0, 0, 0};
    if (!rounded || inRoundedTile(p)) {
        const float t = std::clamp((p.y - 8.f) / 240.f, 0.f, 1.f);
        const auto lerp = [](Rgba a, Rgba b, float f) {
            return Rgba{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1.f};
        };
        over(out, t < 0.62f ? lerp(hex(0x29123f), hex(0xed6b29), t / 0.62f)
                            : lerp(hex(0x1c1622), hex(0x120e16), (t - 0.62f) / 0.38f));
        if (p.y <= 157.f && std::hypot(p.x - 128.f, p.y - 157.f) <= 46.f) over(out, hex(0xffb347, 0.55f));
        if (inQuad({P{118, 157}, {138, 157}, {236, 248}, {20, 248}}, p)) over(out, hex(0x2b2530));
        if (inQuad({P{118, 157}, {122, 157}, {44, 248}, {30, 248}}, p) ||
            inQuad({P{134, 157}, {138, 157}, {226, 248}, {212, 248}}, p))
            over(out, hex(0xc98a7a));
        if (inQuad({P{127, 166}, {129, 166}, {130, 178}, {126, 178}}, p) ||
            inQuad({P{125, 188}, {131, 188}, {133, 206}, {123, 206}}, p) ||
            inQuad({P{122, 218}, {134, 218}, {137, 248}, {119, 248}}, p))
            over(out, hex(0xf2d9b0));
    }
    // the sight: a ring and four strokes 9 units wide with round ends, and the red dot
    const float ring = std::abs(std::hypot(p.x - 128.f, p.y - 104.f) - 40.f);
    const float strokes =
        std::min({distToSegment(p, {128, 48}, {128, 76}), distToSegment(p, {128, 132}, {128, 160}),
                  distToSegment(p, {72, 104}, {100, 104}), distToSegment(p, {156, 104}, {184, 104})});
    if (ring <= 4.5f || strokes <= 4.5f) over(out, hex(0xffffff));
    if (std::hypot(p.x - 128.f, p.y - 104.f) <= 7.f) over(out, hex(0xff3b1f));
    return out;
}

/// full: the tile (8..248) fills the square, corners and all; else the whole 256 square, tile rounded.
bool paint(const std::string& file, int size, bool full) {
    constexpr int kSamples = 4;
    const float lo = full ? 8.f : 0.f, span = full ? 240.f : 256.f;
    std::vector<unsigned char> pixels(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const P p{lo + (float(x) + (float(sx) + 0.5f) / kSamples) * span / float(size),
                              lo + (float(y) + (float(sy) + 0.5f) / kSamples) * span / float(size)};
                    const Rgba c = sample(p, !full);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            unsigned char* px = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            const auto byte = [](float v) {
                return (unsigned char)std::lround(std::clamp(v, 0.f, 1.f) * 255.f);
            };
            // averaged with premultiplied alpha, stored straight
            px[0] = byte(a > 0 ? r / a : 0), px[1] = byte(a > 0 ? g / a : 0), px[2] = byte(a > 0 ? b / a : 0);
            px[3] = byte(a / (kSamples * kSamples));
        }
    if (stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = paint(dir + "/icon-192.png", 192, false) && paint(dir + "/icon-512.png", 512, false) &&
                    paint(dir + "/icon-maskable-512.png", 512, true) &&
                    paint(dir + "/apple-touch-icon.png", 180, true);
    return ok ? 0 : 1;
}
