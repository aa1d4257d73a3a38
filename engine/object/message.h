#pragma once
// Named messages: sent to an object by name, run by every component on it that handles that name.

#include <string_view>
#include <variant>

#include "engine/object/ref.h"

namespace engine {

/// The optional argument of a message.
using MessageArg = std::variant<std::monostate, bool, int, float, ObjectRef>;

enum class SendMode {
    RequireReceiver,  // no handler on the target is logged as an error
    DontRequireReceiver
};

}  // namespace engine
