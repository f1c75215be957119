// Node memory: JSON nodes are small and many, so they come from per-thread pools by size class.
// The short text blocks and member lists of the nodes come from the same pools.
//
// Every node class allocates through TJSONAncestor's operator new/delete, which land here.
// Sizes up to kMaxPooledSize are cut from 64 KiB slabs, which the pool maps itself in regions of
// 1 MiB; freeing a block puts it on its thread's free list for its size, or, freed on another
// thread, hands it back to the thread that made it. When a thread has no block in use (its
// documents destroyed) its free lists are forgotten and blocks are cut afresh from its slabs in
// address order, so the next document is laid out as compactly as the first. Slabs are never
// given back: a thread that ends takes its blocks out of use (a program that runs many
// short-lived threads each building large documents keeps that memory). Under
// AddressSanitizer the pool is bypassed, so every node is a separate allocation and each
// ownership mistake is reported.
#pragma once

#include <cstddef>

namespace json::detail {

// A block of `size` bytes; FreeNode must be given the same size. Blocks above the pooled sizes
// come from ::operator new.
void* AllocateNode(std::size_t size);
void FreeNode(void* p, std::size_t size) noexcept;

// Bytes of the node slabs this thread has started (for the memory benchmark; they are mapped by
// the pool, not taken from the heap).
std::size_t NodePoolSlabBytes() noexcept;

} // namespace json::detail
