#pragma once
// The program's outputs (--trace, --record, --screenshot) must not be a file it reads or keeps, nor each
// other: a trace written over the input timeline or the settings file would destroy it (and the record in
// it) the moment it opens, one written over a kept copy of a damaged settings file would lose the only
// copy, and two outputs in one file mangle both.

#include <string>

#include "app/cli/options.h"

namespace app {

/// False with a one-line reason when an output names the input timeline, any file of the settings store
/// (the settings, the backup, the kept copies, the lock, a temporary), the analytics log or the log file, a
/// font the window reads, another output, or (for a screenshot) a folder that does not exist. Links are
/// followed, hard links found.
bool checkOutputs(const Options& options, std::string& error);

}  // namespace app
