/*
 * Counts the heap allocations made while processBlock runs and requires that there are none. The
 * allocation functions, or the sanitizer's hooks where a sanitizer owns them, report to
 * noteAllocation, which adds to a shared counter only while the calling thread's flag is up. A
 * test zeroes the counter, raises the flag through a scoped WatchAllocations and reads the total
 * after the scope ends. The first test shows that the hooks count at all; without it, a total of
 * zero in the second would mean nothing.
 */
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZIREL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZIREL_SANITIZER_ALLOCATOR 1
#endif
#endif

#if ZIREL_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

// Every heap allocation in this test binary is counted, but only while the calling thread is inside
// the section under test, so the rest of the process is unaffected.
namespace
{
thread_local bool watching = false;
std::atomic<int> allocations{0};

void noteAllocation()
{
    // Relaxed order is enough, since the tests read the total on the thread that added to it.
    if (watching)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

// Scopes must not nest: the inner destructor would lower the flag for the rest of the outer scope.
struct WatchAllocations
{
    WatchAllocations() { watching = true; }
    ~WatchAllocations() { watching = false; }
};
} // namespace

#if ZIREL_SANITIZER_ALLOCATOR
// Under ASan or TSan the sanitizer owns malloc and operator new; it reports each allocation here.
namespace
{
void onSanitizerMalloc (const volatile void*, size_t)
{
    noteAllocation();
}

void onSanitizerFree (const volatile void*) {}

// Initialising this constant is what installs the hooks, before main starts the tests.
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
} // namespace
#else
extern "C"
{
    // The replacements forward to these glibc entry points, because calling malloc from inside
    // malloc would recurse without end.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

void* operator new (size_t size)
{
    noteAllocation();
    // Goes past the malloc above, which would count the same allocation a second time. A zero size
    // becomes one byte, so that null can only mean failure.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, size_t) noexcept
{
    std::free (p);
}
#endif

TEST (AudioThread, CountingHooksSeeAllocations)
{
    // Through a volatile pointer, so that clang cannot drop an allocation that nothing uses.
    static int* volatile escapedObject = nullptr;
    static void* volatile escapedBlock = nullptr;

    allocations = 0;
    {
        WatchAllocations watch;
        escapedObject = new int (3);
        delete escapedObject;
        escapedBlock = std::malloc (16);
        std::free (escapedBlock);
    }
    // One for new and one for malloc; the frees add nothing.
    EXPECT_EQ (allocations.load(), 2);
}

TEST (AudioThread, ProcessBlockNeverAllocates)
{
    ProcessorRig rig (48000.0, 256);
    rig.prepare();

    const auto length = 256;
    const auto sourceLeft = makeVoiceSignal (length, 48000.0, 0.5f, 0);
    const auto sourceRight = makeVoiceSignal (length, 48000.0, 0.5f, 1);
    auto left = sourceLeft, right = sourceRight;
    std::vector<ScopeFrame> scope (OstraneZirelProcessor::scopeReadMax);

    // Every parameter moves between blocks, over its whole range, including the filter redesigns.
    const auto& params = rig.processor.getParameters();
    juce::Random random (42);
    juce::MidiBuffer midi;

    allocations = 0;
    for (int block = 0; block < 4000; ++block)
    {
        for (auto* p : params)
            if (random.nextInt (4) == 0)
                p->setValueNotifyingHost (random.nextFloat());

        // The block is processed in place, so the voice is copied in afresh each time.
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        float* channels[]{left.data(), right.data()};
        // The length runs from 1 to 256 and wraps: block 255 gets 256 samples, block 256 gets 1.
        juce::AudioBuffer<float> buffer (channels, 2, 1 + block % length);

        {
            WatchAllocations watch;
            rig.processor.processBlock (buffer, midi);
        }

        // Emptied outside the watched scope; the first read that returns fewer than scopeReadMax
        // frames ends the loop.
        if (block % 8 == 0)
            while (rig.processor.readScopeFrames (scope.data()) == OstraneZirelProcessor::scopeReadMax)
            {
            }
    }

    EXPECT_EQ (allocations.load(), 0);
}
