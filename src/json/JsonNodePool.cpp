// Per-thread segregated free lists for JSON nodes, over slabs reused in address order.
//
// Why this is safe: a free list holds only blocks of exactly its size class (a block never
// changes class once cut from a slab), and only blocks of its own thread's slabs: a block freed
// on another thread goes back to the thread that made it (a lock-free list per size class,
// taken back when that thread next needs a slab). A slab is cut afresh only when the thread has
// no block in use at all. Slabs are never returned to the system, so a block handed back to a
// thread that has ended stays valid memory. Why it is fast: allocation is a pop from a
// thread-local list or a bump of a pointer, with no lock and no header per node; freeing reads
// the slab's owner (one load) and pushes onto a thread-local list.
#include "json/detail/JsonNodePool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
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
constexpr std::size_t kSlabsPerRegion = 16;

struct FreeBlock {
    FreeBlock* next;
};

// What other threads may reach of a thread's pool: the blocks they freed, to be taken back by
// the owner. It is made once per thread and never freed, so a block whose owner has ended can
// still be handed back (it then stays out of use, like the ended thread's free blocks).
struct PoolShared {
    std::atomic<FreeBlock*> returned[kClasses] = {};
    std::atomic<bool> anyReturned{false};
};

// The start of every slab (slabs are aligned to their size, so a block finds its slab by its
// address): the pool that cuts blocks from it.
struct SlabHeader {
    PoolShared* owner;
    std::size_t padding; // blocks stay 16-byte aligned
};
constexpr std::size_t kSlabHeader = sizeof(SlabHeader);

// Trivially constructible and destructible, so thread-local access needs no guard. Fresh blocks
// of every size are cut one after the other from the current slab, so a tree built in one go
// (as the parser builds it) lies in memory in the order it is walked. The pool counts the blocks
// of its slabs in use; when the count falls to zero (the usual end of a document) every slab is
// empty, the free lists are forgotten and blocks are cut afresh from the slabs in address order:
// the next document is laid out as compactly as the first, instead of over the scattered blocks
// a last-in-first-out list would hand back after a large tree.
struct ThreadPool {
    FreeBlock* free[kClasses];
    char* bump;
    char* bumpEnd;
    std::size_t live;      // blocks cut from this pool's slabs and not given back
    char** slabs;          // every slab, in address order after each reset
    std::size_t slabCount; // slabs[0, slabCount)
    std::size_t slabCapacity;
    std::size_t nextSlab; // the slabs from here on hold no block in use
    bool unsorted;        // a slab was added since the last sort
    PoolShared* shared;
    char* region; // the part of the last region mapped not yet cut into slabs
    char* regionEnd;
};

thread_local ThreadPool pool;

SlabHeader* SlabOf(const void* p) {
    return reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabSize - 1));
}

void StartSlab(char* slab) {
    pool.bump = slab + kSlabHeader;
    pool.bumpEnd = slab + kSlabSize;
}

// Every slab is empty: forget the free lists and cut from the lowest slab again.
void Reset() {
    for (auto& head : pool.free) head = nullptr;
    if (pool.unsorted) std::sort(pool.slabs, pool.slabs + pool.slabCount);
    pool.unsorted = false;
    pool.nextSlab = 0;
    pool.bump = pool.bumpEnd = nullptr;
}

// Takes back the blocks other threads freed: onto the free lists, or all slabs reset when none
// of their blocks is in use any more.
void TakeBackReturned() {
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        FreeBlock* b = pool.shared->returned[cls].exchange(nullptr, std::memory_order_acquire);
        while (b != nullptr) {
            FreeBlock* next = b->next;
            b->next = pool.free[cls];
            pool.free[cls] = b;
            --pool.live;
            b = next;
        }
    }
    if (pool.live == 0) Reset();
}

// A new slab, aligned to its size. Slabs are cut from regions the pool maps itself (malloc would
// align each one by mapping twice its size): the pages of a region reach the process only as
// they are first written, so a region's slabs not yet used cost address space, not memory.
char* NewSlab() {
    if (pool.region == pool.regionEnd) {
        constexpr std::size_t kRegion = kSlabsPerRegion * kSlabSize;
        void* m =
            mmap(nullptr, kRegion + kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        char* base = static_cast<char*>(m);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kSlabSize - 1) &
                                                ~std::uintptr_t{kSlabSize - 1});
        if (aligned != base) munmap(base, static_cast<std::size_t>(aligned - base));
        if (aligned + kRegion != base + kRegion + kSlabSize)
            munmap(aligned + kRegion,
                   static_cast<std::size_t>(base + kRegion + kSlabSize - (aligned + kRegion)));
        pool.region = aligned;
        pool.regionEnd = aligned + kRegion;
    }
    char* slab = pool.region;
    pool.region += kSlabSize;
    return slab;
}

[[gnu::noinline]] void* Refill(std::size_t size) {
    if (pool.shared == nullptr) pool.shared = new PoolShared;
    if (pool.shared->anyReturned.load(std::memory_order_relaxed) &&
        pool.shared->anyReturned.exchange(false, std::memory_order_acquire)) {
        TakeBackReturned();
        const std::size_t cls = (size - 1) / kGranule;
        if (FreeBlock* b = pool.free[cls]) {
            pool.free[cls] = b->next;
            ++pool.live;
            return b;
        }
    }
    // The rest of the old slab (less than one block) is left unused.
    if (pool.nextSlab == pool.slabCount) {
        if (pool.slabCount == pool.slabCapacity) {
            const std::size_t capacity = pool.slabCapacity == 0 ? 64 : pool.slabCapacity * 2;
            auto** slabs = static_cast<char**>(std::realloc(pool.slabs, capacity * sizeof(char*)));
            if (slabs == nullptr) throw std::bad_alloc();
            pool.slabs = slabs;
            pool.slabCapacity = capacity;
        }
        void* slab = NewSlab();
        static_cast<SlabHeader*>(slab)->owner = pool.shared; // for good: a slab never changes hands
        pool.slabs[pool.slabCount++] = static_cast<char*>(slab);
        pool.unsorted = true;
    }
    StartSlab(pool.slabs[pool.nextSlab++]);
    char* p = pool.bump;
    pool.bump += size;
    ++pool.live;
    return p;
}

} // namespace

void* AllocateNode(std::size_t size) {
    if (size > kMaxPooledSize) return ::operator new(size);
    const std::size_t cls = (size - 1) / kGranule;
    if (FreeBlock* b = pool.free[cls]) {
        pool.free[cls] = b->next;
        ++pool.live;
        return b;
    }
    const std::size_t rounded = (cls + 1) * kGranule;
    char* p = pool.bump;
    if (static_cast<std::size_t>(pool.bumpEnd - p) >= rounded) {
        pool.bump = p + rounded;
        ++pool.live;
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
    auto* b = static_cast<FreeBlock*>(p);
    PoolShared* owner = SlabOf(p)->owner;
    if (owner != pool.shared) {
        // Made on another thread: handed back to that thread's pool, which takes it back when it
        // next needs a slab.
        std::atomic<FreeBlock*>& list = owner->returned[(size - 1) / kGranule];
        FreeBlock* head = list.load(std::memory_order_relaxed);
        do {
            b->next = head;
        } while (!list.compare_exchange_weak(head, b, std::memory_order_release, std::memory_order_relaxed));
        owner->anyReturned.store(true, std::memory_order_release);
        return;
    }
    if (--pool.live == 0) {
        Reset();
        return;
    }
    const std::size_t cls = (size - 1) / kGranule;
    b->next = pool.free[cls];
    pool.free[cls] = b;
}

std::size_t NodePoolSlabBytes() noexcept { return pool.slabCount * kSlabSize; }

#endif

} // namespace json::detail
