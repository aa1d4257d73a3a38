/*
 * Checks where FontAtlas gets its glyphs from: a bake of the installed DejaVu fonts, a cache
 * directory, or a shipped atlas file. Tests point an atlas at paths under dir_ with setCacheDir or
 * setShippedAtlas, call load() after that, then ask fromCache() or fromShipped() which source won.
 * Most then use expectSame to hold the result against a baked atlas. Each LogLines is created just
 * before the load whose messages are counted, so lines from earlier loads stay out of the count.
 */
#include "engine/backends/gl/font_atlas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/backends/gl/text_layout.h"
#include "tests/engine/core/log_capture.h"

namespace engine::gl {
namespace {

namespace fs = std::filesystem;

class FontCacheTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run side by side apart. The directory
    // is cleared but not created, so a test starts with no dir_ at all. After a skip TearDown
    // still runs, with dir_ empty, and removes nothing.
    void SetUp() override {
        if (!fs::exists(FontAtlas::defaultRegularPath())) GTEST_SKIP() << "DejaVu Sans is not installed";
        dir_ = fs::path(::testing::TempDir()) / ("deadlane_fonts_" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// The one cache file in the directory; empty when there is none.
    fs::path cacheFile() const {
        // directory_iterator throws on a missing directory, hence the check first. Iteration order
        // is unspecified, so the answer is only well defined while the directory holds a single
        // file.
        if (!fs::exists(dir_)) return {};
        for (const auto& entry : fs::directory_iterator(dir_)) return entry.path();
        return {};
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string flip(const std::string& s, size_t at) {
        std::string out = s;
        // XOR with a nonzero mask changes the byte whatever its value was, and the length stays
        // the same. at() throws if the offset lies past the end.
        out.at(at) = char(out.at(at) ^ 0x5A);
        return out;
    }
    // Replaces the whole content. The stream creates a missing file but no missing directory, so
    // the parent must exist.
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    /// Both atlases lay out the same text the same way from the same pixels.
    static void expectSame(const FontAtlas& a, const FontAtlas& b) {
        // ASSERT leaves only this helper, not the calling test. It stops here because nothing
        // after it is worth comparing when the sizes differ.
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        EXPECT_TRUE(a.pixels() == b.pixels());
        TextParams p;
        p.size = 30;
        for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
            p.face = face;
            // The text holds the pairs AV and VA, for which kerning matters, and a star written as
            // three UTF-8 bytes, so a non-ASCII glyph is compared too. Coordinates are compared
            // exactly, without tolerance.
            const TextBlock x = layoutText(a, "Fuel Timer: 60 \xe2\x98\x85 AVA", {0, 0, 400, 50}, p);
            const TextBlock y = layoutText(b, "Fuel Timer: 60 \xe2\x98\x85 AVA", {0, 0, 400, 50}, p);
            ASSERT_EQ(x.glyphs.size(), y.glyphs.size());
            for (size_t i = 0; i < x.glyphs.size(); ++i) {
                EXPECT_EQ(x.glyphs[i].x0, y.glyphs[i].x0);
                EXPECT_EQ(x.glyphs[i].y1, y.glyphs[i].y1);
                EXPECT_EQ(x.glyphs[i].u0, y.glyphs[i].u0);
                EXPECT_EQ(x.glyphs[i].v1, y.glyphs[i].v1);
            }
            EXPECT_EQ(x.width, y.width);
        }
    }

    fs::path dir_;
};

TEST_F(FontCacheTest, ASecondLoadReadsTheBakeTheFirstOneKept) {
    FontAtlas baked;
    ASSERT_TRUE(baked.load());  // no cache: a bake
    FontAtlas first;
    first.setCacheDir(dir_);
    ASSERT_TRUE(first.load());
    EXPECT_FALSE(first.fromCache());
    ASSERT_FALSE(cacheFile().empty());
    EXPECT_EQ(cacheFile().extension(), ".bin") << "no temporary file is left behind";

    test::LogLines log;
    FontAtlas second;
    second.setCacheDir(dir_);
    ASSERT_TRUE(second.load());
    EXPECT_TRUE(second.fromCache());
    EXPECT_TRUE(log.lines.empty());
    expectSame(baked, second);
    // Asks for the kerning pair directly as well, so a lost table shows up here by itself.
    EXPECT_EQ(second.kerning(FontFace::Regular, 'A', 'V'), baked.kerning(FontFace::Regular, 'A', 'V'));
}

TEST_F(FontCacheTest, OtherFontFilesDoNotReadTheCache) {
    FontAtlas regular;
    regular.setCacheDir(dir_);
    ASSERT_TRUE(regular.load());
    FontAtlas other;  // the regular face as bold too: another bake
    other.setCacheDir(dir_);
    ASSERT_TRUE(other.load(FontAtlas::defaultRegularPath(), FontAtlas::defaultRegularPath()));
    EXPECT_FALSE(other.fromCache());
    // Two files mean that the second bake was stored beside the first instead of replacing it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(FontCacheTest, ADamagedCacheIsIgnoredWithALogLineAndMadeAgain) {
    FontAtlas baked;
    baked.setCacheDir(dir_);
    ASSERT_TRUE(baked.load());
    const fs::path file = cacheFile();
    const std::string good = read(file);
    // Keeps the offsets used below inside the file: byte 40 and the byte 100 before the end both
    // exist, and half the file is really shorter.
    ASSERT_GT(good.size(), 1000u);
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"a byte of the pixels changed", [](std::string s) { return flip(s, s.size() - 100); }},
        {"a byte of the glyphs changed", [](std::string s) { return flip(s, 40); }},
        {"longer", [](std::string s) { return s + "x"; }},
        {"not an atlas", [](std::string s) { return std::string(s.size(), 'z'); }},
    };
    for (const Damage& d : damages) {
        // Every round starts from the good bytes, so no damage carries over into the next case.
        write(file, d.apply(good));
        test::LogLines log;
        FontAtlas again;
        again.setCacheDir(dir_);
        ASSERT_TRUE(again.load()) << d.what;
        EXPECT_FALSE(again.fromCache()) << d.what;
        EXPECT_EQ(log.lines.size(), 1u) << d.what;
        // EXPECT_EQ above lets the test go on after a failure, so an empty list must not be
        // indexed.
        if (!log.lines.empty()) {
            EXPECT_NE(log.lines[0].find("ignored"), std::string::npos) << log.lines[0];
        }
        expectSame(baked, again);
        // Byte equality also demands that baking the same fonts twice gives an identical file
        // under the same name.
        EXPECT_EQ(read(file), good) << d.what << ": the cache is made again";
    }
}

TEST_F(FontCacheTest, TheShippedAtlasIsReadWhereverTheFontsAreInstalled) {
    FontAtlas baked;
    ASSERT_TRUE(baked.load());
    const fs::path shipped = dir_ / "share" / "font-atlas.bin";
    // Neither dir_ nor share exists yet, so this passes only if writeAtlas creates the missing
    // directories itself.
    ASSERT_TRUE(baked.writeAtlas(shipped));
    // the same fonts at other paths, as an installed game finds them
    fs::create_directories(dir_ / "fonts");
    fs::copy_file(FontAtlas::defaultRegularPath(), dir_ / "fonts" / "r.ttf");
    fs::copy_file(FontAtlas::defaultBoldPath(), dir_ / "fonts" / "b.ttf");
    test::LogLines log;
    FontAtlas atlas;
    atlas.setShippedAtlas(shipped);
    atlas.setCacheDir(dir_ / "cache");
    ASSERT_TRUE(atlas.load((dir_ / "fonts" / "r.ttf").string(), (dir_ / "fonts" / "b.ttf").string()));
    EXPECT_TRUE(atlas.fromShipped());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(fs::exists(dir_ / "cache")) << "nothing baked, nothing cached";
    expectSame(baked, atlas);
}

TEST_F(FontCacheTest, AShippedAtlasMissingDamagedOrOfOtherFontsIsSaidAndTheFontsBaked) {
    FontAtlas baked;
    ASSERT_TRUE(baked.load());
    FontAtlas other;  // the regular face as bold too
    ASSERT_TRUE(other.load(FontAtlas::defaultRegularPath(), FontAtlas::defaultRegularPath()));
    const fs::path shipped = dir_ / "font-atlas.bin";
    fs::create_directories(dir_);
    ASSERT_TRUE(other.writeAtlas(shipped));
    // An intact file made from another font pair. It has to be read before the next writeAtlas
    // puts the good atlas at the same path.
    const std::string ofOtherFonts = read(shipped);
    ASSERT_TRUE(baked.writeAtlas(shipped));
    const std::string good = read(shipped);
    const struct {
        const char* what;
        std::string bytes;  // none: no file
        const char* said;
    } cases[] = {
        {"missing", "", "no shipped atlas"},
        {"damaged", flip(good, good.size() - 100), "checksum"},
        {"of other fonts", ofOtherFonts, "other fonts"},
    };
    for (const auto& c : cases) {
        // Removes the file of the previous case, so that the case with empty bytes really finds
        // none.
        fs::remove(shipped);
        if (!c.bytes.empty()) write(shipped, c.bytes);
        test::LogLines log;
        FontAtlas atlas;
        atlas.setShippedAtlas(shipped);
        ASSERT_TRUE(atlas.load()) << c.what;
        EXPECT_FALSE(atlas.fromShipped()) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find(c.said), std::string::npos) << log.lines[0];
        expectSame(baked, atlas);
    }
}

TEST_F(FontCacheTest, ACacheThatCannotBeWrittenCostsOnlyALogLine) {
    // A regular file takes the path of the cache directory, so nothing can be created beneath it,
    // even when the tests run as root.
    write(dir_, "a file where the directory should be");
    test::LogLines log;
    FontAtlas atlas;
    atlas.setCacheDir(dir_);
    ASSERT_TRUE(atlas.load());
    EXPECT_FALSE(atlas.fromCache());
    EXPECT_EQ(log.lines.size(), 1u);
    // A positive advance shows that the baked glyphs are usable although they could not be stored.
    EXPECT_GT(atlas.glyph(FontFace::Bold, 'W').advance, 0.0f);
    fs::remove(dir_);
}

}  // namespace
}  // namespace engine::gl
