#pragma once
// Sound libraries (OpenAL Soft and the ALSA library under it) print their own diagnostics straight to
// stderr while a device opens: a machine with no sound card shows a screenful of them before the game's
// own "running silent". Whatever they print during a call is taken off the terminal and written to the
// log at info level instead (the log file keeps it; the terminal of a windowed run shows warnings only).

#include <functional>

namespace engine::openal {

/// Runs `call` with stderr diverted; afterwards logs each line it printed, prefixed "sound library: ".
/// Not for calls that log themselves: their lines would be diverted with the library's.
void withLibraryNoiseLogged(const std::function<void()>& call);
/// Runs `call` with stderr diverted and drops what it printed: for calls repeated now and then, whose
/// lines would only say again what the first call's did.
void withLibraryNoiseDropped(const std::function<void()>& call);

}  // namespace engine::openal
