#include "support/failing_allocations.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <link.h>
#include <malloc.h>

namespace {

thread_local long countdown = 0; // allocations until the failing one; 0 when not armed
thread_local bool happened = false;

// Libraries whose own allocations never fail, because a failed one ends or breaks the process
// in code that is not ours:
// - the OpenMP runtime (libimagequant's threads) exits on one, by design;
// - libimagequant 2.17 reads through the null pointer in liq_histogram_add_image, and loses its
//   image in liq_image_create_custom;
// - OpenJPEG 2.5.0 reads through a null pointer while it encodes.
constexpr const char* kSparedLibraries[] = {"libgomp", "libimagequant", "libopenjp2"};

// Their code, found when a failure is armed.
struct Range {
    uintptr_t start = 0, end = 0;
};
Range spared[16];
int sparedCount = 0;

int FindSpared(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name) return 0;
    bool listed = false;
    for (const char* library : kSparedLibraries)
        listed = listed || std::strstr(info->dlpi_name, library) != nullptr;
    if (!listed) return 0;
    for (int i = 0; i < info->dlpi_phnum && sparedCount < 16; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        spared[sparedCount++] = {start, start + segment.p_memsz};
    }
    return 0;
}

// True when this allocation is the one to fail.
bool FailHere(void* caller) {
    if (countdown == 0) return false;
    const auto at = reinterpret_cast<uintptr_t>(caller);
    for (int i = 0; i < sparedCount; ++i)
        if (at >= spared[i].start && at < spared[i].end) return false;
    if (--countdown > 0) return false;
    happened = true;
    return true;
}

} // namespace

FailingAllocation::FailingAllocation(long nth) {
    sparedCount = 0;
    dl_iterate_phdr(FindSpared, nullptr);
    happened = false;
    countdown = nth;
}

FailingAllocation::~FailingAllocation() {
    countdown = 0;
}

bool FailingAllocation::Happened() const {
    return happened;
}

#if defined(__SANITIZE_ADDRESS__)

long long BytesInUse() {
    return -1;
}

// The sanitizer's malloc stays; operator new and delete go through it.
namespace {
void* New(size_t size, void* caller) {
    if (FailHere(caller)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* NewAligned(size_t size, std::align_val_t align, void* caller) {
    if (FailHere(caller)) throw std::bad_alloc();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<size_t>(align), size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) {
    return New(size, __builtin_return_address(0));
}
void* operator new[](size_t size) {
    return New(size, __builtin_return_address(0));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return New(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return New(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t align) {
    return NewAligned(size, align, __builtin_return_address(0));
}
void* operator new[](size_t size, std::align_val_t align) {
    return NewAligned(size, align, __builtin_return_address(0));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}

#else

// Counted here rather than asked of the allocator, whose own caches would blur the figure.
std::atomic<long long> liveBytes{0};

long long BytesInUse() {
    return liveBytes;
}

// glibc's allocator under its exported names; every other allocation function of the C library
// ends in these or in the ones replaced here.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
void* Counted(void* p) {
    if (p) liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
} // namespace

extern "C" {
void* malloc(size_t size) {
    return FailHere(__builtin_return_address(0)) ? nullptr : Counted(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) {
    return FailHere(__builtin_return_address(0)) ? nullptr : Counted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) {
    if (FailHere(__builtin_return_address(0))) return nullptr;
    const long long old = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    if (moved || size == 0) liveBytes -= old; // realloc(p, 0) frees p
    return Counted(moved);
}
void free(void* p) {
    if (p) liveBytes -= static_cast<long long>(malloc_usable_size(p));
    __libc_free(p);
}
void* memalign(size_t align, size_t size) {
    return FailHere(__builtin_return_address(0)) ? nullptr : Counted(__libc_memalign(align, size));
}
void* aligned_alloc(size_t align, size_t size) {
    return FailHere(__builtin_return_address(0)) ? nullptr : Counted(__libc_memalign(align, size));
}
int posix_memalign(void** out, size_t align, size_t size) {
    if (FailHere(__builtin_return_address(0))) return ENOMEM;
    void* p = Counted(__libc_memalign(align, size));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

#endif
