// Counts the heap traffic of a thread while it is armed. In a normal build it replaces the global allocation
// functions of this test binary, each forwarding to glibc's own allocator, so memory from any of them may be
// released by any other. Under AddressSanitizer, which must own the allocator, it listens to the sanitizer's
// allocation hooks instead.
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__; either one
// selects the hook-based counting below.
#define HALVO_ALLOCATOR_IS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HALVO_ALLOCATOR_IS_ADDRESS_SANITIZER 1
#endif

#if defined(HALVO_ALLOCATOR_IS_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>
#else
// glibc's own entry points, so the replacements below reach the real allocator instead of calling
// themselves through malloc.
extern "C"
{
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* pointer, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* pointer) noexcept;
}
#endif

namespace
{
// Per thread, so that JUCE's timer thread and the test framework's own threads never show up.
thread_local bool armed = false;
// Zeroed by startCountingAllocations; a second start discards any count not yet collected.
thread_local halvo::testing::AllocationTally tally;

void noteAllocation() noexcept
{
    if (armed)
        ++tally.allocations;
}

// A null pointer frees nothing, so delete nullptr or free(nullptr) never raises the release count.
void noteRelease(const void* pointer) noexcept
{
    if (armed && pointer != nullptr)
        ++tally.releases;
}

} // namespace

namespace halvo::testing
{
void startCountingAllocations() noexcept
{
    tally = {};
    // The tally is zeroed before arming, so no allocation can be counted into stale numbers.
    armed = true;
}

AllocationTally stopCountingAllocations() noexcept
{
    // Disarmed before the tally is copied out; the copy is a plain struct and itself never reaches
    // the heap.
    armed = false;
    return tally;
}
} // namespace halvo::testing

#if defined(HALVO_ALLOCATOR_IS_ADDRESS_SANITIZER)

namespace
{
void onAllocation(const volatile void*, std::size_t) noexcept
{
    noteAllocation();
}

void onRelease(const volatile void* pointer) noexcept
{
    noteRelease(const_cast<const void*>(pointer));
}

// The namespace-scope initialiser installs the hooks during static initialisation of this file;
// the returned value is not used.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
} // namespace

#else

namespace
{
void* allocateOrNull(std::size_t size) noexcept
{
    noteAllocation();
    // Zero-byte requests become one byte so operator new still hands back a distinct non-null
    // pointer; a null result from malloc(0) would otherwise turn into bad_alloc.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    // Counted before the call, so a failed allocation still counts as one.
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* pointer = allocateOrNull(size))
        return pointer;
    // The throwing forms differ from the nothrow ones only by turning null into std::bad_alloc.
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (void* pointer = allocateAlignedOrNull(size, alignment))
        return pointer;
    throw std::bad_alloc();
}

// Every delete overload ends here; sized and aligned forms drop their extra arguments because
// glibc's free needs only the pointer.
void release(void* pointer) noexcept
{
    noteRelease(pointer);
    __libc_free(pointer);
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(pointer);
}

extern "C"
{
void* malloc(std::size_t size) noexcept
{
    noteAllocation();
    // Unlike operator new, malloc passes a zero size through unchanged.
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept
{
    noteAllocation();
    // Always counted as one allocation and never as a release, whatever pointer and size are
    // passed; realloc(nullptr, 64) counts 1.
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    // Served by memalign, with the same counting as memalign itself.
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    // Rejects alignments that are not a power of two or are below pointer size before counting: 24
    // fails (24 & 23 = 16), 16 passes (16 & 15 = 0). A rejected call adds nothing to the tally.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    // On failure *result is left untouched and ENOMEM returned, but the attempt has already been
    // counted.
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void* pointer) noexcept
{
    release(pointer);
}
}

#endif
