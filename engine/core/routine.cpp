#include "engine/core/routine.h"

#include <exception>

#include "engine/core/frame_pool.h"
#include "engine/core/log.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
    return frame_pool::allocate(size);
}

void Routine::promise_type::operator delete(void* block, std::size_t size) noexcept {
    frame_pool::release(block, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    // game code reports no errors by exception; one escaping a routine is a bug worth stopping for
    log::error("Unhandled exception in a timed routine");
    std::terminate();
}

}  // namespace engine
