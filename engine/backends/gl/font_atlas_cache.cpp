// The baked atlas kept on disk: one file a key in the cache, or the one shipped with the program (made at
// build time), written whole to a temporary name and renamed into place, so that a reader sees a whole
// bake or none. Every read is checked (size, key, checksum) before anything is taken from it.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/backends/gl/font_atlas.h"
#include "engine/core/log.h"
#include "engine/platform/shown_text.h"

namespace engine::gl {

namespace {

constexpr char kMagic[4] = {'D', 'L', 'F', 'A'};
constexpr uint32_t kVersion = 2;        // 2: the key leaves out the fonts' paths
// Bounds the pixel block a header can claim to 1024 * 16384 bytes, 16 MiB.
constexpr uint32_t kMaxHeight = 16384;  /// texels

// Running 64-bit hash, xor then multiply, wrapping on overflow. The order of the bytes counts, but
// not how they are split between calls.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the object's own bytes, so T must be a plain type without padding or pointers.
    template <class T>
    void value(const T& v) {
        add(&v, sizeof v);
    }
};

// Written as raw bytes in the machine's own byte order. The fields pack to 32 bytes with no gaps,
// which keeps stray padding out of the file.
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint32_t width, height;
    uint32_t glyphs[2];
};

// Eleven 4-byte fields, 44 bytes; `visible` is a full word so that no padding follows it.
struct Record {
    uint32_t codepoint;
    float advance, x0, y0, x1, y1, u0, v0, u1, v1;
    uint32_t visible;
};

template <class T>
void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

uint64_t FontAtlas::cacheKey() const {
    Fnv f;
    f.value(kVersion);
    f.value(kBakeSize);
    f.value(kPadding);
    f.value(kOnEdge);
    f.value(kAtlasWidth);
    for (uint32_t cp : bakedCodepoints()) f.value(cp);
    for (int i = 0; i < 2; ++i) {
        const uint64_t bytes = faces_[i].ttf.size();  // 0: the bold face stands in for the regular one
        f.value(bytes);
        f.add(faces_[i].ttf.data(), faces_[i].ttf.size());
    }
    return f.h;
}

std::filesystem::path FontAtlas::cacheFile(uint64_t key) const {
    char name[40];
    std::snprintf(name, sizeof name, "font-atlas-%016llx.bin", static_cast<unsigned long long>(key));
    return cacheDir_ / name;
}

bool FontAtlas::readAtlas(const std::filesystem::path& path, uint64_t key, const char* what,
                          bool missingIsNews) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (missingIsNews) log::warning(std::string("font: no ") + what + " atlas at " + shownPath(path));
        return false;
    }
    // read in one call: a character at a time, the browser build took tens of milliseconds over it
    const std::streamoff size = in.tellg();
    std::string data(size > 0 ? std::size_t(size) : 0, '\0');
    in.seekg(0);
    if (!in.read(data.data(), std::streamsize(data.size()))) data.clear();
    const auto ignored = [&](const char* why) {
        log::warning(std::string("font: ") + what + " atlas " + shownPath(path) + " ignored (" + why + ")");
        return false;
    };
    Header h{};
    if (data.size() < sizeof h + sizeof(uint64_t)) return ignored("too short");
    std::memcpy(&h, data.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, 4) != 0 || h.version != kVersion) return ignored("not an atlas file");
    if (h.key != key) return ignored("made from other fonts");
    if (int(h.width) != kAtlasWidth || h.height == 0 || h.height > kMaxHeight ||
        h.glyphs[0] > bakedCodepoints().size() || h.glyphs[1] > bakedCodepoints().size())
        return ignored("bad sizes");
    const size_t records = size_t(h.glyphs[0]) + h.glyphs[1];
    const size_t pixels = size_t(h.width) * h.height;
    const size_t payload = sizeof h + records * sizeof(Record) + pixels;
    if (data.size() != payload + sizeof(uint64_t)) return ignored("wrong length");
    Fnv sum;
    sum.add(data.data(), payload);
    uint64_t stored = 0;
    std::memcpy(&stored, data.data() + payload, sizeof stored);
    if (stored != sum.h) return ignored("checksum mismatch");

    // Checked whole: take it. Every record must name a glyph the faces have.
    size_t at = sizeof h;
    std::unordered_map<uint32_t, Glyph> glyphs[2] = {faces_[0].glyphs, faces_[1].glyphs};
    for (int f = 0; f < 2; ++f)
        for (uint32_t i = 0; i < h.glyphs[f]; ++i, at += sizeof(Record)) {
            Record r{};
            std::memcpy(&r, data.data() + at, sizeof r);
            auto g = glyphs[f].find(r.codepoint);
            if (g == glyphs[f].end()) return ignored("a glyph the fonts lack");
            g->second = {r.advance, r.x0, r.y0, r.x1, r.y1, r.u0, r.v0, r.u1, r.v1, r.visible != 0};
        }
    faces_[0].glyphs = std::move(glyphs[0]);
    faces_[1].glyphs = std::move(glyphs[1]);
    width_ = int(h.width);
    height_ = int(h.height);
    pixels_.assign(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + pixels));
    return true;
}

bool FontAtlas::writeAtlas(const std::filesystem::path& file) const {
    if (!loaded_ || pixels_.empty()) {
        log::error("font: no atlas to write to " + file.string());
        return false;
    }
    if (writeAtlasFile(file, key_)) return true;
    log::error("font: the atlas cannot be written as " + file.string());
    return false;
}

bool FontAtlas::writeAtlasFile(const std::filesystem::path& path, uint64_t key) const {
    std::string out;
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kVersion;
    h.key = key;
    h.width = uint32_t(width_);
    h.height = uint32_t(height_);
    for (int f = 0; f < 2; ++f) h.glyphs[f] = uint32_t(faces_[f].glyphs.size());
    put(out, h);
    for (const Face& face : faces_)
        for (const auto& [cp, g] : face.glyphs)
            put(out,
                Record{cp, g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.visible ? 1u : 0u});
    out.append(reinterpret_cast<const char*>(pixels_.data()), pixels_.size());
    Fnv sum;
    sum.add(out.data(), out.size());
    put(out, sum.h);

    // a name of this process's own: two games starting at once must not write into one file
    const std::filesystem::path temp = path.string() + "." + std::to_string(getpid()) + ".tmp";
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::gl
