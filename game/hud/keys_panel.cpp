/*
 * Loads stored key choices into the shared bindings at start, then lets the player change them row
 * by row. Listening only marks a row as waiting; the update that finds the bindings no longer
 * listening stores the result and redraws the captions. Closing or resetting clears that mark, so
 * nothing is stored for an abandoned row.
 */
#include "game/hud/keys_panel.h"

#include "engine/core/log.h"
#include "engine/input/key_bindings.h"
#include "engine/object/object.h"
#include "engine/platform/settings_store.h"

namespace game {

std::string KeysPanel::settingKey(const Row& row) {
    return "Key." + row.own;
}

void KeysPanel::onStart() {
    engine::KeyBindings& bindings = engine::keyBindings();
    // Stored keys go on top of a clean set, so a row with no setting, or one skipped below, has
    // its own key.
    bindings.reset();
    const engine::SettingsStore& store = engine::settings();
    for (const Row& row : rows) {
        const std::string key = settingKey(row);
        if (!store.hasKey(key)) continue;
        const int physical = store.getInt(key, -1);
        if (physical == engine::KeyBindings::kOwn) continue;
        if (!bindings.bind(row.key, physical))
            engine::log::warning("keys: the stored key for " + row.caption + " (" + key + " = " +
                                 std::to_string(physical) + ") is no key; it keeps its own");
    }
    show();
}

void KeysPanel::update() {
    if (engine::Object* o = opener.get()) {
        // the keys are the desktop's: a phone (tilt found) has none to move
        const bool desktop = engine::input().platform() == engine::Platform::Other;
        if (o->activeSelf() != desktop) o->setActive(desktop);
    }
    if (!anyWaiting_ || engine::keyBindings().listening()) return;
    anyWaiting_ = false;
    const Row& row = rows[waiting_];
    // If the row ended on its own key, this writes kOwn and the loop below deletes it again, since
    // that loop visits this row too.
    engine::settings().setInt(settingKey(row), engine::keyBindings().physicalOf(row.key));
    // a key taken from another row moved that one back to its own
    for (const Row& other : rows)
        if (engine::keyBindings().physicalOf(other.key) == engine::KeyBindings::kOwn &&
            engine::settings().hasKey(settingKey(other)))
            engine::settings().deleteKey(settingKey(other));
    show();
}

void KeysPanel::open() {
    show();
    engine::Object* p = panel.get();
    // An open panel returns here, before its siblings are covered a second time.
    if (!p || p->activeSelf()) return;
    if (engine::Object* below = p->parent()) covered_.cover(*below, *p);
    p->setActive(true);
}

void KeysPanel::close() {
    engine::keyBindings().stopListening();
    anyWaiting_ = false;
    if (engine::Object* p = panel.get()) p->setActive(false);
    covered_.uncover();
    show();  // a row left waiting shows its key again
}

void KeysPanel::listen(std::size_t i) {
    if (i >= rows.size()) return;
    // Puts back the caption of a row that was already waiting, as only one can wait at a time.
    show();
    waiting_ = i;
    anyWaiting_ = true;
    engine::keyBindings().listenFor(rows[i].key);
    if (engine::TextLabel* l = rows[i].label.get()) l->setText(rows[i].caption + ": press a key");
}

void KeysPanel::reset() {
    engine::keyBindings().reset();
    anyWaiting_ = false;
    // Without this the next start would bind the old choices again.
    for (const Row& row : rows) engine::settings().deleteKey(settingKey(row));
    show();
}

void KeysPanel::show() {
    for (const Row& row : rows)
        if (engine::TextLabel* l = row.label.get())
            l->setText(row.caption + ": " + engine::keyBindings().shownName(row.key, row.own.c_str()));
}

}  // namespace game
