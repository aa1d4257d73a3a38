/*
 * Turns a regular and a bold TrueType face into one texture of signed distance glyphs, with
 * metrics, advances and kerning in fractions of an em. Loading parses both faces, records which
 * code points each one has, then takes the atlas from a shipped file, else from the cache, else
 * bakes it and tries to cache the result. Glyph fallbacks are copied last, once the glyph boxes
 * exist. Afterwards text layout asks for glyphs by code point and for kerning by pair, and kerning
 * still reads the font data kept from loading.
 */
#include "engine/backends/gl/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include <stb/stb_truetype.h>

#include "engine/core/log.h"
#include "engine/platform/shown_text.h"

namespace engine::gl {

namespace {

stbtt_fontinfo* fontInfo(const std::shared_ptr<stbtt_fontinfo>& info) {
    return info.get();
}

// One glyph on its way through bake(): the face and glyph index go in, a worker fills in the rest.
// The data is allocated by stb_truetype and belongs to bake() until it has been copied into the
// atlas.
struct Bitmap {
    int face = 0;
    uint32_t codepoint = 0;
    int glyph = 0;
    unsigned char* data = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
};

}  // namespace

const std::vector<uint32_t>& bakedCodepoints() {
    static const std::vector<uint32_t> points = [] {
        std::vector<uint32_t> p;
        for (uint32_t c = 32; c < 127; ++c) p.push_back(c);
        for (uint32_t c = 160; c < 256; ++c) p.push_back(c);
        for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                           0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x00D7u})
            p.push_back(c);
        // The multiplication sign 0xD7 is both in the 160 to 255 range and in the list above;
        // without removing duplicates it would be baked and packed twice. unique() only drops
        // neighbours, hence the sort.
        std::sort(p.begin(), p.end());
        p.erase(std::unique(p.begin(), p.end()), p.end());
        return p;
    }();
    return points;
}

const char* FontAtlas::defaultRegularPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
const char* FontAtlas::defaultBoldPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool FontAtlas::loadFace(Face& face, const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log::error("font: cannot open " + shownPath(path));
        return false;
    }
    // The file was opened at its end, so the position is its size; a failed query gives -1, which
    // becomes an empty buffer and is rejected below.
    const std::streamoff size = in.tellg();
    face.ttf.assign(size > 0 ? std::size_t(size) : 0, 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face.ttf.data()), std::streamsize(face.ttf.size())))
        face.ttf.clear();
    face.info = std::make_shared<stbtt_fontinfo>();
    // A TrueType header takes 12 bytes, so a shorter buffer is refused before stb_truetype, which
    // does no bounds checks, reads it.
    const int offset = face.ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(face.ttf.data(), 0);
    // stb_truetype keeps a pointer into the buffer rather than a copy, so the bytes must stay in
    // place for as long as this info is used.
    if (offset < 0 || !stbtt_InitFont(fontInfo(face.info), face.ttf.data(), offset)) {
        log::error("font: not a usable TrueType file: " + shownPath(path));
        face.ttf.clear();
        return false;
    }
    face.scale = stbtt_ScaleForMappingEmToPixels(fontInfo(face.info), kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(fontInfo(face.info), &ascent, &descent, &gap);
    // Font units to em: with 2048 units per em the bake size cancels out and this is 1/2048, so an
    // ascent of 1536 becomes 0.75. The descent is normally negative.
    const float toEm = face.scale / kBakeSize;
    face.metrics = {float(ascent) * toEm, float(descent) * toEm, float(gap) * toEm};
    return true;
}

bool FontAtlas::load(const std::string& regularPath, const std::string& boldPath) {
    // A load that fails leaves this false, and kerning() then answers 0 without touching the font.
    loaded_ = false;
    if (!loadFace(faces_[0], regularPath)) return false;
    if (!loadFace(faces_[1], boldPath)) {
        log::warning("font: bold face missing, using the regular face for bold text");
        faces_[1].info = faces_[0].info;  // reads faces_[0].ttf, which lives as long
        // The bold face still gets its own glyph entries, so a bake packs the regular outlines a
        // second time for it.
        faces_[1].scale = faces_[0].scale;
        faces_[1].metrics = faces_[0].metrics;
    }
    indexGlyphs();
    fromCache_ = false;
    fromShipped_ = false;
    key_ = cacheKey();
    if (!shippedFile_.empty() && readAtlas(shippedFile_, key_, "shipped", /*missingIsNews=*/true)) {
        fromShipped_ = true;
    } else if (!cacheDir_.empty() && readAtlas(cacheFile(key_), key_, "cached", /*missingIsNews=*/false)) {
        fromCache_ = true;
    } else {
        bake();
        if (!cacheDir_.empty() && !writeAtlasFile(cacheFile(key_), key_))
            log::warning("font: the baked atlas cannot be cached in " + cacheDir_.string());
    }
    setFallbacks();
    loaded_ = true;
    return true;
}

void FontAtlas::indexGlyphs() {
    for (Face& face : faces_) {
        face.glyphs.clear();
        face.glyphIndex.clear();
        // NaN marks a pair not looked up yet, since 0 is a valid kerning value; kerning() fills
        // the table on demand.
        face.kernTable.assign(size_t(kKernTableSide) * kKernTableSide,
                              std::numeric_limits<float>::quiet_NaN());
        const float toEm = face.scale / kBakeSize;
        for (uint32_t cp : bakedCodepoints()) {
            const int index = stbtt_FindGlyphIndex(fontInfo(face.info), int(cp));
            // Index 0 is the font's missing-glyph box. Such code points stay out of both maps, so
            // bake() skips them and glyph() returns the fallback; the space is kept regardless
            // because its advance is needed.
            if (index == 0 && cp != ' ') continue;
            face.glyphIndex[cp] = index;
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(fontInfo(face.info), index, &advance, &bearing);
            Glyph g;
            g.advance = float(advance) * toEm;
            face.glyphs[cp] = g;
        }
    }
}

// Copies '?' by value, so it has to run after the boxes and texture coordinates are set, or the
// fallback would hold only an advance.
void FontAtlas::setFallbacks() {
    for (Face& face : faces_) {
        auto q = face.glyphs.find('?');
        face.fallback = q != face.glyphs.end() ? q->second : Glyph{};
    }
}

void FontAtlas::bake() {
    std::vector<Bitmap> bitmaps;
    for (int f = 0; f < 2; ++f)
        for (uint32_t cp : bakedCodepoints()) {
            auto index = faces_[f].glyphIndex.find(cp);
            if (index == faces_[f].glyphIndex.end()) continue;
            Bitmap b;
            b.face = f;
            b.codepoint = cp;
            b.glyph = index->second;
            bitmaps.push_back(b);
        }
        // The distance fields are the slow part (hundreds of milliseconds on one core): share them out.
        // stb_truetype keeps no state of its own, so threads may read the same font at once.
#ifdef __EMSCRIPTEN__
    const size_t workers = 1;  // the browser build has no threads: baked inline
#else
    // hardware_concurrency() may return 0 when the count is unknown; the clamp keeps at least one
    // worker.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
#endif
    // Worker w takes every workers-th bitmap: with 8 workers, number 1 does 1, 9, 17 and so on. No
    // two touch the same entry and the vector isn't resized until all have joined, so no lock is
    // needed. The calling thread does share 0.
    auto bake = [&](size_t w) {
        for (size_t i = w; i < bitmaps.size(); i += workers) {
            Bitmap& b = bitmaps[i];
            const Face& face = faces_[b.face];
            b.data = stbtt_GetGlyphSDF(fontInfo(face.info), face.scale, b.glyph, kPadding, kOnEdge,
                                       distanceScale(), &b.w, &b.h, &b.xoff, &b.yoff);
        }
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) threads.emplace_back(bake, w);
    bake(0);
    for (std::thread& t : threads) t.join();
    // Glyphs without an outline, such as the space, yield no bitmap. They keep the advance from
    // indexGlyphs() and take no room in the atlas.
    std::erase_if(bitmaps, [](const Bitmap& b) { return b.data == nullptr; });

    // Shelf packing, tallest first, one texel of gap so that filtering never reads a neighbour.
    std::vector<size_t> order(bitmaps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bitmaps[a].h > bitmaps[b].h; });
    std::vector<std::pair<int, int>> place(bitmaps.size());
    int x = 1, y = 1, shelf = 0;
    for (size_t i : order) {
        const Bitmap& b = bitmaps[i];
        if (x + b.w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        place[i] = {x, y};
        // A glyph 20 wide placed at x = 1 covers columns 1 to 20, and the next starts at 22,
        // leaving column 21 empty.
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    width_ = kAtlasWidth;
    height_ = y + shelf + 1;
    pixels_.assign(size_t(width_) * size_t(height_), 0);

    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        const auto [px, py] = place[i];
        for (int row = 0; row < b.h; ++row)
            std::memcpy(&pixels_[size_t(py + row) * size_t(width_) + size_t(px)],
                        b.data + ptrdiff_t(row) * b.w, size_t(b.w));
        // The entry already holds the advance; only the box and texture coordinates are added
        // here.
        Glyph& g = faces_[b.face].glyphs[b.codepoint];
        g.visible = true;
        // The bitmap's first row is the glyph's top; stb's offsets are y-down from the pen.
        g.x0 = float(b.xoff) / kBakeSize;
        g.x1 = float(b.xoff + b.w) / kBakeSize;
        // Flips to y-up: an offset of -30 with a height of 40 puts the top 30 texels above the
        // baseline and the bottom 10 below it.
        g.y1 = float(-b.yoff) / kBakeSize;
        g.y0 = float(-(b.yoff + b.h)) / kBakeSize;
        g.u0 = float(px) / float(width_);
        g.u1 = float(px + b.w) / float(width_);
        g.v1 = float(py) / float(height_);
        g.v0 = float(py + b.h) / float(height_);
        stbtt_FreeSDF(b.data, nullptr);
    }
}

const Glyph& FontAtlas::glyph(FontFace face, uint32_t codepoint) const {
    const Face& f = faces_[index(face)];
    auto it = f.glyphs.find(codepoint);
    return it != f.glyphs.end() ? it->second : f.fallback;
}

float FontAtlas::kerning(FontFace face, uint32_t left, uint32_t right) const {
    const Face& f = faces_[index(face)];
    if (!loaded_) return 0.f;
    // Only pairs with both code points below the table's side are remembered; others are looked up
    // on every call.
    float* cached = left < kKernTableSide && right < kKernTableSide && !f.kernTable.empty()
                        ? &f.kernTable[size_t(left) * kKernTableSide + right]
                        : nullptr;
    if (cached && !std::isnan(*cached)) return *cached;
    // Stays 0 when either code point has no glyph in this face, and that answer is remembered too.
    float kern = 0.f;
    auto a = f.glyphIndex.find(left);
    auto b = f.glyphIndex.find(right);
    if (a != f.glyphIndex.end() && b != f.glyphIndex.end())
        kern = float(stbtt_GetGlyphKernAdvance(fontInfo(f.info), a->second, b->second)) * f.scale / kBakeSize;
    if (cached) *cached = kern;
    return kern;
}

}  // namespace engine::gl
