#pragma once
// The program's outputs (--trace, --screenshot) must not be one of the files it reads: a trace written over
// the input timeline or the settings file would destroy it (and the record in it) the moment it opens.

#include <string>

#include "app/cli/options.h"

namespace app {

/// False with a one-line reason when --trace or --screenshot names the input timeline, a file of the
/// settings store, each other, or (for a screenshot) a folder that does not exist.
bool checkOutputs(const Options& options, std::string& error);

}  // namespace app
