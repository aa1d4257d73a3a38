#pragma once
// The deadlane program as a function, so tests can run it: parses args (without the program name), runs the
// chosen mode and returns the exit status. stdout carries only --help, --version and --list-controls.

#include <ostream>
#include <string>
#include <vector>

namespace app {

/// 0 on success; 2 for a bad command line or a file that cannot be used.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
