#pragma once
// Signed-distance glyph atlas for the regular and bold faces, baked once on the CPU with stb_truetype.
// Needs no OpenGL, so text layout can be measured in tests; the renderer uploads `pixels()` as a texture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine::gl {

enum class FontFace : uint8_t { Regular = 0, Bold = 1 };

/// Metrics are in em units (multiply by the font size in pixels); y grows upwards from the baseline.
struct Glyph {
    float advance = 0.f;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f,
          y1 = 0.f;                                // quad around the pen position, bottom-left to top-right
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // atlas coordinates of (x0, y0) and (x1, y1)
    bool visible = false;                          // false for spaces
};

struct FaceMetrics {
    float ascent = 0.f;   // em units above the baseline
    float descent = 0.f;  // em units below the baseline (negative)
    float lineGap = 0.f;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class FontAtlas {
public:
    FontAtlas() = default;
    FontAtlas(const FontAtlas&) = delete;  // the faces point into their own font data
    FontAtlas& operator=(const FontAtlas&) = delete;

    static constexpr float kBakeSize = 48.f;  /// pixels per em in the atlas
    static constexpr int kPadding = 6;        /// pixels of distance field around each glyph
    static constexpr int kOnEdge = 128;       // atlas value on the outline
    static constexpr int kAtlasWidth = 1024;  /// texels

    static const char* defaultRegularPath();
    static const char* defaultBoldPath();

    /// Loads both faces and bakes the atlas; logs and returns false when a font cannot be read.
    /// A missing bold face falls back to the regular one. A shipped atlas (made when the program was
    /// built) is read first when one is set and it was made from the same fonts at the same size; else,
    /// with a cache directory set, a baked atlas is read from there when one was made from the same fonts,
    /// and written there after a bake. A shipped atlas that is missing, damaged or made from other fonts
    /// costs a warning and the bake.
    bool load(const std::string& regularPath = defaultRegularPath(),
              const std::string& boldPath = defaultBoldPath());
    bool loaded() const { return loaded_; }
    /// Where baked atlases are kept (created when first written); empty, the default, keeps none.
    void setCacheDir(std::filesystem::path dir) { cacheDir_ = std::move(dir); }
    /// Whether the last load read its atlas from the cache.
    bool fromCache() const { return fromCache_; }
    /// The atlas made when the program was built; empty, the default, looks for none.
    void setShippedAtlas(std::filesystem::path file) { shippedFile_ = std::move(file); }
    /// Whether the last load read the shipped atlas.
    bool fromShipped() const { return fromShipped_; }
    /// Writes the loaded atlas as a file a later load can read (setShippedAtlas), before its pixels are
    /// released; false (logged) when it cannot be written.
    bool writeAtlas(const std::filesystem::path& file) const;

    /// The glyph for a code point, or the face's replacement glyph ('?') when it was not baked.
    const Glyph& glyph(FontFace face, uint32_t codepoint) const;
    /// Extra advance between two code points, in em units.
    float kerning(FontFace face, uint32_t left, uint32_t right) const;
    const FaceMetrics& metrics(FontFace face) const { return faces_[index(face)].metrics; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// One byte a texel, rows from v = 0 upwards; empty once released.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Frees the pixels once they are on the GPU; the glyphs stay for layout. A later load brings them back.
    void releasePixels() { std::vector<uint8_t>().swap(pixels_); }
    /// Atlas value change per pixel of distance at the bake size.
    static constexpr float distanceScale() { return float(kOnEdge) / float(kPadding); }

private:
    struct Face {
        std::vector<unsigned char> ttf;
        std::shared_ptr<stbtt_fontinfo> info;
        float scale = 0.f;  // font units to bake pixels
        FaceMetrics metrics;
        std::unordered_map<uint32_t, Glyph> glyphs;
        std::unordered_map<uint32_t, int> glyphIndex;
        // kerning of pairs of code points below kKernTableSide, filled as they are met (NaN: not yet)
        mutable std::vector<float> kernTable;
        Glyph fallback;
    };

    static constexpr uint32_t kKernTableSide = 128;
    static int index(FontFace face) { return face == FontFace::Bold ? 1 : 0; }
    bool loadFace(Face& face, const std::string& path);
    /// Glyph indices, advances and the kerning table of both faces, for every baked code point.
    void indexGlyphs();
    void bake();
    void setFallbacks();
    /// Tells one bake from another: the font files' bytes, the bake's settings and its code points (not
    /// the files' paths: a bake made at build time is read from wherever the fonts are installed).
    uint64_t cacheKey() const;
    std::filesystem::path cacheFile(uint64_t key) const;
    /// Fills the glyph rectangles and pixels from a stored bake; false (nothing changed) when the file is
    /// missing (logged if `missingIsNews`), unreadable or not a bake of this key (logged).
    bool readAtlas(const std::filesystem::path& path, uint64_t key, const char* what, bool missingIsNews);
    /// Writes the atlas whole under a temporary name, then renames it into place; false on failure.
    bool writeAtlasFile(const std::filesystem::path& path, uint64_t key) const;

    Face faces_[2];
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool loaded_ = false;
    bool fromCache_ = false;
    bool fromShipped_ = false;
    uint64_t key_ = 0;
    std::filesystem::path cacheDir_;
    std::filesystem::path shippedFile_;
};

/// The code points every face bakes: printable ASCII, Latin-1 and a few typographic marks.
const std::vector<uint32_t>& bakedCodepoints();

}  // namespace engine::gl
