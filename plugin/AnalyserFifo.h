#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace halvo
{
// Output frames on their way from the audio thread to the spectrum view: a ring of 16384 stereo frames with
// one writer and one reader. The writer never waits: while the ring is full it drops the new frames. Each
// side owns its counter (frames ever pushed, frames ever taken); the unsigned difference is the fill, so the
// counters may wrap. A frame is published by the release store of the write count and freed by the release
// store of the read count.
class AnalyserFifo
{
public:
    static constexpr std::uint32_t capacity = 16384;

    struct Frame
    {
        float left;
        float right;
    };

    // Audio thread: the frames that fit, oldest first; the rest are dropped.
    void push(const float* left, const float* right, std::uint32_t count) noexcept
    {
        const auto written = writeCount.load(std::memory_order_relaxed);
        const auto room = capacity - (written - readCount.load(std::memory_order_acquire));
        const auto taken = count < room ? count : room;
        for (std::uint32_t i = 0; i < taken; ++i)
            frames[(written + i) % capacity] = { left[i], right[i] };
        writeCount.store(written + taken, std::memory_order_release);
    }

    // Reader: takes up to maximum of the oldest frames into destination and frees their places; answers how
    // many it took.
    std::uint32_t pop(Frame* destination, std::uint32_t maximum) noexcept
    {
        const auto taken = readCount.load(std::memory_order_relaxed);
        const auto waiting = writeCount.load(std::memory_order_acquire) - taken;
        const auto count = waiting < maximum ? waiting : maximum;
        for (std::uint32_t i = 0; i < count; ++i)
            destination[i] = frames[(taken + i) % capacity];
        readCount.store(taken + count, std::memory_order_release);
        return count;
    }

    // Reader: takes exactly count of the oldest frames when at least that many wait, else nothing.
    bool popBlock(Frame* destination, std::uint32_t count) noexcept
    {
        if (size() < count)
            return false;
        pop(destination, count);
        return true;
    }

    // Frames pushed and not yet taken; exact on either side's own thread.
    std::uint32_t size() const noexcept
    {
        return writeCount.load(std::memory_order_acquire) - readCount.load(std::memory_order_acquire);
    }

    // The rate of the frames, set when the processor is prepared.
    void setSampleRate(double rate) noexcept { sampleRate.store(rate); }
    double frameRate() const noexcept { return sampleRate.load(); }

private:
    std::array<Frame, capacity> frames {};
    std::atomic<std::uint32_t> writeCount { 0 };
    std::atomic<std::uint32_t> readCount { 0 };
    std::atomic<double> sampleRate { 48000.0 };
};
} // namespace halvo
