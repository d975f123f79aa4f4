// Counts the held-spectrum blocks (8192 floats, 32 KiB) of this test process,
// through the replaced global array allocation functions.
#pragma once

#include <cstddef>

constexpr std::size_t kHeldBytes = 8192 * sizeof(float);

namespace alloc_count {
long heldAllocated();  // 32 KiB blocks ever allocated with new[]
long heldReleased();   // 32 KiB blocks ever released with delete[]
inline long heldLive() { return heldAllocated() - heldReleased(); }
}  // namespace alloc_count
