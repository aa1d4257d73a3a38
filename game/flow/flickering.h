#pragma once
// A marker for an object meant to flicker; it has no behaviour of its own.

#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class Flickering : public engine::ComponentOf<Flickering> {
public:
    engine::ObjectRef flickeringObj;
};

}  // namespace game
