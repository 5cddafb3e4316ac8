#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation in this test binary goes through these replacements. They count only while
// the calling thread is inside the section under test, so the rest of the process is unaffected.
namespace
{
thread_local bool watching = false;
std::atomic<int> allocations{0};

void noteAllocation()
{
    if (watching)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

struct WatchAllocations
{
    WatchAllocations() { watching = true; }
    ~WatchAllocations() { watching = false; }
};
} // namespace

extern "C"
{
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

TEST (AudioThread, CountingHooksSeeAllocations)
{
    allocations = 0;
    {
        WatchAllocations watch;
        auto* p = new int (3);
        delete p;
        std::free (std::malloc (16));
    }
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

        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        float* channels[]{left.data(), right.data()};
        juce::AudioBuffer<float> buffer (channels, 2, 1 + block % length);

        {
            WatchAllocations watch;
            rig.processor.processBlock (buffer, midi);
        }

        if (block % 8 == 0)
            while (rig.processor.readScopeFrames (scope.data()) == OstraneZirelProcessor::scopeReadMax)
            {
            }
    }

    EXPECT_EQ (allocations.load(), 0);
}
