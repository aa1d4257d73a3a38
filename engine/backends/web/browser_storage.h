#pragma once
// The browser storage that keeps the game's folders: IndexedDB through emscripten's IDBFS, written back
// after every save, plus a copy of the few small files that matter most (the settings and their backup)
// in the page's localStorage, written at once, so that a reload or a closed tab just after a save keeps
// it. One tab of a browser profile owns the game (the page's script decides, through the Web Locks API);
// only the owner writes anything back. Outside the browser build storage is the disk and this page always
// owns the game.

#include <filesystem>
#include <vector>

namespace engine::web {

/// Mounts browser storage on each folder (created as needed) and starts reading what it holds; `mirrored`
/// are small files in them kept in localStorage too. The folders' files are there once storageReady().
void mountStorage(const std::vector<std::filesystem::path>& folders,
                  const std::vector<std::filesystem::path>& mirrored);
/// The saved files are read, and the page knows whether it owns the game.
bool storageReady();
/// This page is the one game of the browser profile that keeps settings (false in a second tab).
bool ownsGame();
/// True once when a second tab has just become the owner (the first one closed): the saved files are read
/// again, and once storageReady() the settings can be opened afresh, to write.
bool takeOwnership();
/// Neither IndexedDB nor localStorage can be used here (the player has been told on the page).
bool storageRefused();
/// Writes the mounted folders back (the mirrored files at once, the rest as soon as the browser allows; a
/// write under way is followed by another). Nothing while another tab owns the game.
void syncStorage();

}  // namespace engine::web
