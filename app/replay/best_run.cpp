/*
 * Finds, offers and reads the best run's replay. An empty path from bestRunFile means there is no
 * place for one, and offerBestRun then leaves the button alone. readBestRun turns a failed load
 * into a log warning, plus a pop-up when the game's UiStuff exists.
 */
#include "app/replay/best_run.h"

#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_store.h"
#include "game/hud/ui_stuff.h"

namespace app {
namespace {

constexpr engine::Color kNoticeColour{1.f, 0.85f, 0.3f, 1.f};

}  // namespace

std::filesystem::path bestRunFile(const engine::SettingsStore& settings) {
    if (!settings.persistent() || settings.file().empty()) return {};
    return settings.file().parent_path() / kBestRunFileName;
}

void offerBestRun(const content::SceneRefs& refs, const std::filesystem::path& file) {
    engine::Object* button = refs.watchBest.get();
    if (!button || file.empty()) return;
    // Sets the button both ways, so a file that has gone hides it again.
    button->setActive(engine::atomic_file::kindOf(file) == engine::atomic_file::Kind::File);
}

std::optional<Replay> readBestRun(const std::filesystem::path& file) {
    Replay replay;
    std::string error;
    if (loadReplay(file, replay, error)) return replay;
    engine::log::warning("replay: the best run cannot be watched: " + error);
    if (game::UiStuff::ins) {
        // Depends on the wording of parseReplay's message for a foreign stamp; rewording that
        // message would show the damaged text instead.
        const bool older = error.find("another build") != std::string::npos;
        game::UiStuff::ins->ShowMessage(older ? "Best run kept by an older version: it cannot be replayed"
                                              : "The best run's replay is damaged",
                                        kNoticeColour);
    }
    return std::nullopt;
}

}  // namespace app
