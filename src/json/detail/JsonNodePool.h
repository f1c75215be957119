// Node memory: JSON nodes are small and many, so they come from per-thread pools by size class.
// The short text blocks and member lists of the nodes come from the same pools.
//
// Every node class allocates through TJSONAncestor's operator new/delete, which land here.
// Sizes up to kMaxPooledSize are served from free lists carved out of 64 KiB slabs; freeing
// a node puts it back on the freeing thread's list for its size, so `delete` of any single node
// keeps working, and a node may be freed on another thread than the one that made it. Slabs
// are never given back: their blocks are reused by the thread whose free lists hold them, and a
// thread that ends takes its free blocks out of use (a program that runs many short-lived
// threads each building large documents keeps that memory). Under AddressSanitizer the pool is
// bypassed, so every node is a separate allocation and each ownership mistake is reported.
#pragma once

#include <cstddef>

namespace json::detail {

// A block of `size` bytes; FreeNode must be given the same size. Blocks above the pooled sizes
// come from ::operator new.
void* AllocateNode(std::size_t size);
void FreeNode(void* p, std::size_t size) noexcept;

// Bytes obtained from the system for node slabs by this thread (for the memory benchmark).
std::size_t NodePoolSlabBytes() noexcept;

} // namespace json::detail
