/*
 * Installs the two allocation counters before the program runs, then passes on the arguments
 * without the program name and returns runProgram's status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/bench/alloc_counter.h"
#include "app/bench/bench_report.h"
#include "app/cli/program.h"

int main(int argc, char** argv) {
    app::setAllocationCounter(&app::heapAllocationCount);
    app::setMallocCounter(app::mallocCallCounter());
    const std::vector<std::string> args(argv + 1, argv + argc);
    return app::runProgram(args, std::cout, std::cerr);
}
