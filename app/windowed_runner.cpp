#include "app/windowed_runner.h"

#include <iostream>

namespace app {

int runWindowed(const Options&) {
    std::cerr << "deadlane: the windowed front end is not built yet; use --headless\n";
    return 2;
}

}  // namespace app
