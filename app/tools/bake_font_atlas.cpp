// Bakes the font atlas when the program is built, so that no start of the game bakes it:
//     bake_font_atlas OUT [REGULAR BOLD]
// The fonts default to the ones the game reads; the atlas is keyed by their bytes, so a game that finds
// other fonts installed bakes its own instead.
#include <iostream>

#include "engine/backends/gl/font_atlas.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: bake_font_atlas OUT [REGULAR BOLD]\n";
        return 2;
    }
    engine::gl::FontAtlas atlas;
    const bool loaded = argc == 4 ? atlas.load(argv[2], argv[3]) : atlas.load();
    if (!loaded) return 1;  // logged
    return atlas.writeAtlas(argv[1]) ? 0 : 1;
}
