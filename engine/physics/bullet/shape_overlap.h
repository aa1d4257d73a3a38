#pragma once
// Whether two placed shapes touch: the yes-or-no test a trigger contact needs, exact on the shapes'
// geometry and much cheaper than a contact manifold. Private to engine/physics.

#include "engine/physics/bullet/shape_geometry.h"

namespace engine::detail {

/// Whether the shapes are at most `distance` apart; overlapping counts, however deep.
bool withinDistance(const PlacedShape& first, const PlacedShape& second, float distance);

}  // namespace engine::detail
