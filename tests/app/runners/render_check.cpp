// Checks a screenshot: the size, that it is a picture and not one flat colour, and that each named region
// holds something drawn (text or a control stands out from what lies around it).
//
//     render_check FILE WIDTH HEIGHT [X Y W H]...    regions in pixels from the top-left corner
//
// Exit status 0 when every check holds, 1 with one line a failure otherwise, 2 for bad arguments.

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

/// distinct colours (at 5 bits a channel) a real frame has many more of than a cleared screen
constexpr std::size_t kMinColours = 64;
/// luminance range (0..255) of a region with text or a control in it; a plain sky or road stays under it
constexpr int kMinContrast = 96;

struct Image {
    int width = 0, height = 0;
    unsigned char* rgb = nullptr;

    int luminance(int x, int y) const {
        const unsigned char* p = rgb + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    }
    int colour(int x, int y) const {
        const unsigned char* p = rgb + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 4) % 4 != 0) {
        std::fprintf(stderr, "usage: render_check FILE WIDTH HEIGHT [X Y W H]...\n");
        return 2;
    }
    Image image;
    int channels = 0;
    image.rgb = stbi_load(argv[1], &image.width, &image.height, &channels, 3);
    if (!image.rgb) {
        std::printf("%s: not a readable image (%s)\n", argv[1], stbi_failure_reason());
        return 1;
    }
    int failures = 0;
    const int wantW = std::atoi(argv[2]), wantH = std::atoi(argv[3]);
    if (image.width != wantW || image.height != wantH) {
        std::printf("%s: %dx%d, expected %dx%d\n", argv[1], image.width, image.height, wantW, wantH);
        ++failures;
    }
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) colours.insert(image.colour(x, y));
    if (colours.size() < kMinColours) {
        std::printf("%s: only %zu colours: a flat or nearly flat picture\n", argv[1], colours.size());
        ++failures;
    }
    for (int i = 4; i + 3 < argc; i += 4) {
        const int x0 = std::atoi(argv[i]), y0 = std::atoi(argv[i + 1]);
        const int x1 = std::min(image.width, x0 + std::atoi(argv[i + 2]));
        const int y1 = std::min(image.height, y0 + std::atoi(argv[i + 3]));
        int lo = 255, hi = 0;
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) {
                lo = std::min(lo, image.luminance(x, y));
                hi = std::max(hi, image.luminance(x, y));
            }
        if (hi - lo < kMinContrast) {
            std::printf("%s: region %s,%s %sx%s looks empty (luminance %d..%d)\n", argv[1], argv[i],
                        argv[i + 1], argv[i + 2], argv[i + 3], lo, hi);
            ++failures;
        }
    }
    stbi_image_free(image.rgb);
    if (failures == 0)
        std::printf("%s: %dx%d, %zu colours, regions drawn\n", argv[1], image.width, image.height,
                    colours.size());
    return failures == 0 ? 0 : 1;
}
