// Replaces operator new[] / delete[] so tests can count held-spectrum blocks
// exactly: each block carries a small header with its requested size.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kHeader = 16;  // keeps max_align_t alignment
std::atomic<long> g_allocated{0};
std::atomic<long> g_released{0};

void* allocate(std::size_t n) {
  void* raw = std::malloc(n + kHeader);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = n;
  if (n == kHeldBytes) g_allocated++;
  return static_cast<char*>(raw) + kHeader;
}

void release(void* p) {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  if (*static_cast<std::size_t*>(raw) == kHeldBytes) g_released++;
  std::free(raw);
}
}  // namespace

void* operator new[](std::size_t n) { return allocate(n); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace alloc_count {
long heldAllocated() { return g_allocated.load(); }
long heldReleased() { return g_released.load(); }
}  // namespace alloc_count
