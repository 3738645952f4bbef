#pragma once
// A component's entry in the physics system. Copies of a component (instantiate) start without
// one, so that the copy registers on its own.

#include <cstdint>

namespace nm {

class PhysicsHandle {
public:
    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle& /*other*/) {}
    PhysicsHandle& operator=(const PhysicsHandle& /*other*/) { return *this; }

    std::uint64_t value = 0; // 0 = not in the world
};

} // namespace nm
