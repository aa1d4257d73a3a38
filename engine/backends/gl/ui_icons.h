#pragma once
// The built-in interface icons, drawn as a few overlay shapes inside the icon's rect.

#include <string_view>
#include <vector>

#include "engine/backends/gl/ui_desc.h"

namespace engine::gl {

/// Appends the icon's shapes; false (and nothing appended) for a name it does not know.
/// Known: "car", "phone", "bullet", "rocket", "flame", "star".
bool appendIcon(std::string_view name, const UiRect& rect, Vec4 color, std::vector<UiElement>& out);

}  // namespace engine::gl
