#pragma once
// The page around the browser build: its frame loop, its visibility and the browser storage that keeps
// the game's folders (IndexedDB through emscripten's IDBFS). Outside the browser build these do the
// plain thing: the loop runs until it is told to stop, the page is always visible, storage is the disk.

#include <filesystem>
#include <functional>
#include <vector>

namespace engine::web {

/// Calls frame() once per display frame until it returns false. In the browser this returns at once
/// and never again: whatever frame() needs must live on the heap.
void runFrameLoop(std::function<bool()> frame);

/// The page is hidden (another tab, the phone's screen off).
bool pageHidden();

/// Mounts browser storage on each folder (created as needed) and starts reading what it holds; the
/// folders' files are there once storageReady() says so. Each folder is written back to storage by
/// syncStorage(), and when the page is hidden.
void mountStorage(const std::vector<std::filesystem::path>& folders);
bool storageReady();
/// Writes the mounted folders back to browser storage (a write already under way is followed by another).
void syncStorage();

/// Tells the page's script that the game has drawn its first frame (it hides the loading bar).
void firstFrameShown();

}  // namespace engine::web
