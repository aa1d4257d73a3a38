#pragma once
// The edges of the page a phone keeps for its notch, rounded corners and home indicator: the page's CSS
// env(safe-area-inset-*) values (the page asks for them with viewport-fit=cover). Outside the browser
// build there are none.

#include "engine/render/screen.h"

namespace engine::web {

/// The page's safe-area insets in CSS pixels; false outside the browser build, or before the page can
/// say (the insets are then zero).
bool safeAreaInsets(Insets& out);

}  // namespace engine::web
