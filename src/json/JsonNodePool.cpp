// Per-thread segregated free lists for JSON nodes.
//
// Why this is safe: a free list holds only blocks of exactly its size class (a block never
// changes class once cut from a slab); slabs are never
// returned to the system, so a block freed on another thread (and then reused there) always
// stays valid memory. Why it is fast: allocation is a pop from a thread-local list or a bump
// of a pointer, with no lock and no header per node.
#include "json/detail/JsonNodePool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define JSON_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSON_POOL_DISABLED 1
#endif
#endif

namespace json::detail {

#ifdef JSON_POOL_DISABLED

void* AllocateNode(std::size_t size) { return ::operator new(size); }
void FreeNode(void* p, std::size_t) noexcept { ::operator delete(p); }
std::size_t NodePoolSlabBytes() noexcept { return 0; }

#else

namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kMaxPooledSize = 64;
constexpr std::size_t kClasses = kMaxPooledSize / kGranule;
constexpr std::size_t kSlabSize = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially constructible and destructible, so thread-local access needs no guard. Fresh blocks
// of every size are cut one after the other from the current slab, so a tree built in one go
// (as the parser builds it) lies in memory in the order it is walked.
struct ThreadPool {
    FreeBlock* free[kClasses];
    char* bump;
    char* bumpEnd;
    std::size_t slabBytes;
};

thread_local ThreadPool pool;

[[gnu::noinline]] void* Refill(std::size_t size) {
    // The rest of the old slab (less than one block) is left unused.
    char* slab = static_cast<char*>(::operator new(kSlabSize));
    pool.slabBytes += kSlabSize;
    pool.bump = slab + size;
    pool.bumpEnd = slab + kSlabSize;
    return slab;
}

} // namespace

void* AllocateNode(std::size_t size) {
    if (size > kMaxPooledSize) return ::operator new(size);
    const std::size_t cls = (size - 1) / kGranule;
    if (FreeBlock* b = pool.free[cls]) {
        pool.free[cls] = b->next;
        return b;
    }
    const std::size_t rounded = (cls + 1) * kGranule;
    char* p = pool.bump;
    if (static_cast<std::size_t>(pool.bumpEnd - p) >= rounded) {
        pool.bump = p + rounded;
        return p;
    }
    return Refill(rounded);
}

void FreeNode(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    if (size > kMaxPooledSize) {
        ::operator delete(p);
        return;
    }
    const std::size_t cls = (size - 1) / kGranule;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[cls];
    pool.free[cls] = b;
}

std::size_t NodePoolSlabBytes() noexcept { return pool.slabBytes; }

#endif

} // namespace json::detail
