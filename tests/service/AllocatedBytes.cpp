#include "AllocatedBytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTROVAL_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTROVAL_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {

std::atomic<int> openAllocationCounts{0};
std::atomic<std::size_t> countedAllocationBytes{0};

}  // namespace

#ifndef KESTROVAL_SANITIZED_ALLOCATOR

namespace {

void* countedAllocation(std::size_t size) {
  if (openAllocationCounts.load(std::memory_order_relaxed) > 0) countedAllocationBytes.fetch_add(size, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

void* countedAllocationOrThrow(std::size_t size) {
  if (void* memory = countedAllocation(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

#endif

namespace servicetest {

AllocatedBytes::AllocatedBytes() : start_(countedAllocationBytes.load()) { ++openAllocationCounts; }

AllocatedBytes::~AllocatedBytes() { --openAllocationCounts; }

bool AllocatedBytes::counting() {
#ifdef KESTROVAL_SANITIZED_ALLOCATOR
  return false;
#else
  return true;
#endif
}

std::size_t AllocatedBytes::bytes() const { return countedAllocationBytes.load() - start_; }

}  // namespace servicetest
