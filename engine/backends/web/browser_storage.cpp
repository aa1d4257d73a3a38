/*
 * Keeps the game's folders in an in-memory file system backed by IndexedDB. mountStorage creates
 * the shared JavaScript state, mounts the folders and starts a pull; when that ends, later
 * localStorage copies are laid over what the database gave. syncStorage goes the other way: the
 * copies are written within the call, then the slower database write starts. Pulls and database
 * writes end in callbacks, so flags in the shared state tell storageReady when the files are there
 * and keep write backs from overlapping.
 */
#include "engine/backends/web/browser_storage.h"

#include <string>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine::web {

#ifdef __EMSCRIPTEN__
namespace {

// The scripts below are JavaScript.
// clang-format off
// The page's script sets deadlanePage.owner (true, false, or null while it does not know yet) and
// deadlanePage.handedOver (this tab has just become the owner).
// A mirrored file is kept as {n: the number of the write that made it, d: its bytes as a string of char
// codes 0-255}; "deadlane:pushed" is the number of the last write that IndexedDB is known to hold (its
// write back finished). At load a copy replaces what IndexedDB gave when it is later than that, or when
// IndexedDB has no such file. Counting writes, not clock time, keeps this right when the clock is set
// back. A copy that cannot be written is removed, never left stale.
EM_JS(void, storageSetUp, (const char* mirroredJoined), {
    const page = Module["deadlanePage"] || (Module["deadlanePage"] = {owner: true});
    const s = {pulled: false, busy: false, again: false, refused: false, idbFailed: false,
               warnedMirror: false, warnedSave: false,
               mirrored: UTF8ToString(mirroredJoined).split("\n").filter(function(p) { return p.length > 0; })};
    Module["deadlaneStorage"] = s;
    s.owner = function() { return page.owner === true; };
    s.key = function(p) { return "deadlane:" + p; };
    s.number = function(ls, key) {
        const n = Number(ls.getItem(key));
        return Number.isFinite(n) && n > 0 ? n : 0;
    };
    s.local = function() {
        // Merely reading window.localStorage can throw when the browser blocks storage; callers
        // get null instead.
        try {
            const ls = window.localStorage;
            return ls ? ls : null;
        } catch (e) {
            return null;
        }
    };
    s.mirror = function() {
        const ls = s.local();
        if (!ls) return;
        let n = 0;
        try {
            n = s.number(ls, "deadlane:written") + 1;
            ls.setItem("deadlane:written", String(n));
        } catch (e) {
        }
        s.mirrored.forEach(function(p) {
            let entry = null;
            try {
                const bytes = FS.readFile(p);
                let text = "";
                // Taken in slices because apply passes each byte as an argument, and engines limit
                // how many one call may have.
                for (let i = 0; i < bytes.length; i += 8192)
                    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
                entry = JSON.stringify({n: n, d: text});
            } catch (e) {
            }
            try {
                // A null entry means the file could not be read, for instance because it was
                // deleted; its old copy goes too, or a later load could bring the file back.
                if (entry === null) ls.removeItem(s.key(p));
                else ls.setItem(s.key(p), entry);
            } catch (e) {
                try { ls.removeItem(s.key(p)); } catch (e2) {}
                if (!s.warnedMirror) console.warn("storage: cannot keep the quick copy of " + p + ": " + e);
                s.warnedMirror = true;
            }
        });
    };
    s.overlay = function() {
        const ls = s.local();
        if (!ls) return false;
        let changed = false;
        let pushed = 0;
        try { pushed = s.number(ls, "deadlane:pushed"); } catch (e) {}
        s.mirrored.forEach(function(p) {
            let entry = null;
            try { entry = JSON.parse(ls.getItem(s.key(p))); } catch (e) {}
            if (!entry || typeof entry.d !== "string" || typeof entry.n !== "number") return;
            let now = null;
            try { now = FS.readFile(p); } catch (e) {}
            // With 5 as the last write the database finished, a copy numbered 5 is skipped and one
            // numbered 6 goes on; a file the database lacks is restored whatever its number.
            if (now && entry.n <= pushed) return;
            const bytes = new Uint8Array(entry.d.length);
            for (let i = 0; i < bytes.length; ++i) bytes[i] = entry.d.charCodeAt(i) & 255;
            if (now && now.length == bytes.length && now.every(function(b, i) { return b == bytes[i]; })) return;
            try {
                FS.writeFile(p, bytes);
                changed = true;
                console.log("storage: " + p + " taken from the quick copy, later than the database's");
            } catch (e) {
                console.warn("storage: cannot restore " + p + ": " + e);
            }
        });
        return changed;
    };
    s.pull = function() {
        // Until the callback sets this again, sync returns early, so folders still being loaded
        // are not written over the saved ones.
        s.pulled = false;
        FS.syncfs(true, function(err) {
            s.idbFailed = !!err;
            if (err) console.warn("storage: cannot read saved files: " + err);
            try {
                s.overlay();
            } catch (e) {
                console.warn("storage: the quick copy is unreadable: " + e);
            }
            const refused = s.idbFailed && !s.local();
            if (refused && !s.refused && Module["onStorageRefused"]) Module["onStorageRefused"]();
            s.refused = refused;
            s.pulled = true;
        });
    };
    s.sync = function() {
        if (!s.owner() || !s.pulled) return;
        s.mirror();
        // After a failed read the folders may lack files the database still holds, and a write
        // back would delete them there; only the localStorage copies are kept up to date then.
        if (s.idbFailed) return;
        if (s.busy) {
            // However many calls come during a write, one more write follows it and takes in the
            // files as they are by then.
            s.again = true;
            return;
        }
        s.busy = true;
        const ls = s.local();
        // Read before the write starts: if mirror moves on to 6 while write 5 is under way, 5 is
        // recorded as finished and the copies numbered 6 still win at load.
        let written = 0;
        try { written = ls ? s.number(ls, "deadlane:written") : 0; } catch (e) {}
        FS.syncfs(false, function(err) {
            s.busy = false;
            try {
                if (!err && ls && written > s.number(ls, "deadlane:pushed")) ls.setItem("deadlane:pushed", String(written));
            } catch (e) {
            }
            if (err && !s.warnedSave) console.warn("storage: cannot save: " + err);
            if (err) s.warnedSave = true;
            if (Module["onStorageSaved"]) Module["onStorageSaved"](err);
            if (s.again) {
                s.again = false;
                s.sync();
            }
        });
    };
    const flush = function() { s.sync(); };
    document.addEventListener("visibilitychange", function() {
        // A closing tab may get no later chance: localStorage is written before the handler
        // returns, while the database write may not finish.
        if (document.visibilityState == "hidden") flush();
    });
    window.addEventListener("pagehide", flush);
});

EM_JS(void, storageMount, (const char* folder), { FS.mount(IDBFS, {}, UTF8ToString(folder)); });

EM_JS(void, storagePull, (), { Module["deadlaneStorage"].pull(); });

EM_JS(int, storageIsReady, (), {
    const s = Module["deadlaneStorage"];
    const page = Module["deadlanePage"];
    return s && s.pulled && page && (page.owner === true || page.owner === false) ? 1 : 0;
});

EM_JS(int, storageOwned, (), {
    const page = Module["deadlanePage"];
    return page && page.owner === true ? 1 : 0;
});

// Clearing the flag makes this answer 1 once per handover. pull clears pulled at once, so
// storageReady turns false until the files have been read again.
EM_JS(int, storageTakeHandover, (), {
    const page = Module["deadlanePage"];
    if (!page || !page.handedOver) return 0;
    page.handedOver = false;
    Module["deadlaneStorage"].pull();
    return 1;
});

EM_JS(int, storageIsRefused, (), {
    const s = Module["deadlaneStorage"];
    return s && s.refused ? 1 : 0;
});

EM_JS(void, storageSync, (), {
    const s = Module["deadlaneStorage"];
    if (s) s.sync();
});

// clang-format on

}  // namespace

void mountStorage(const std::vector<std::filesystem::path>& folders,
                  const std::vector<std::filesystem::path>& mirrored) {
    // The script takes one C string, so the paths are joined by newlines; storageSetUp splits them
    // and drops the empty piece after the last.
    std::string joined;
    for (const auto& file : mirrored) joined += file.string() + '\n';
    // Has to run before storagePull, which uses the state created here; the mounts come in between
    // because syncfs covers the file systems mounted when it is called.
    storageSetUp(joined.c_str());
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        storageMount(folder.c_str());
    }
    storagePull();
}

bool storageReady() {
    return storageIsReady() != 0;
}

bool ownsGame() {
    return storageOwned() != 0;
}

bool takeOwnership() {
    return storageTakeHandover() != 0;
}

bool storageRefused() {
    return storageIsRefused() != 0;
}

void syncStorage() {
    storageSync();
}
#else
void mountStorage(const std::vector<std::filesystem::path>&, const std::vector<std::filesystem::path>&) {}
bool storageReady() {
    return true;
}
bool ownsGame() {
    return true;
}
bool takeOwnership() {
    return false;
}
bool storageRefused() {
    return false;
}
void syncStorage() {}
#endif

}  // namespace engine::web
