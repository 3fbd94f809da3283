// The ring between the audio thread and the spectrum view: the reader gets frames in order, never a frame
// twice and never one that was not pushed; the writer drops, and never overwrites, while the ring is full; whole
// blocks taken as the view takes them are never torn.
#include "plugin/AnalyserFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace halvo::testing
{
namespace
{
// Frame k carries k on the left and -k on the right.
void pushCounting(AnalyserFifo& fifo, std::uint32_t& next, std::uint32_t count)
{
    std::vector<float> left(count);
    std::vector<float> right(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        left[i] = static_cast<float>(next + i);
        right[i] = -static_cast<float>(next + i);
    }
    fifo.push(left.data(), right.data(), count);
    next += count;
}

TEST(AnalyserFifo, KeepsTheOldestFramesWhenFullAndTakesMoreOnceRead)
{
    const auto fifo = std::make_unique<AnalyserFifo>();
    std::uint32_t next = 0;
    pushCounting(*fifo, next, AnalyserFifo::capacity - 10);
    pushCounting(*fifo, next, 30); // ten fit, twenty are dropped
    EXPECT_EQ(fifo->size(), AnalyserFifo::capacity);

    std::vector<AnalyserFifo::Frame> out(AnalyserFifo::capacity);
    ASSERT_EQ(fifo->pop(out.data(), 5), 5u);
    EXPECT_EQ(out[4].left, 4.0f);
    EXPECT_EQ(out[4].right, -4.0f);

    pushCounting(*fifo, next, 8); // five fit: frames 16404 to 16408 of the count
    ASSERT_EQ(fifo->pop(out.data(), AnalyserFifo::capacity), AnalyserFifo::capacity);
    EXPECT_EQ(out[0].left, 5.0f);
    EXPECT_EQ(out[AnalyserFifo::capacity - 6].left, static_cast<float>(AnalyserFifo::capacity - 1));
    EXPECT_EQ(out[AnalyserFifo::capacity - 5].left, static_cast<float>(AnalyserFifo::capacity + 20));
    EXPECT_EQ(fifo->size(), 0u);
    EXPECT_EQ(fifo->pop(out.data(), 1), 0u);
}

TEST(AnalyserFifo, AReaderOnAnotherThreadSeesEveryFrameItGetsInOrder)
{
    const auto fifo = std::make_unique<AnalyserFifo>();
    constexpr std::uint32_t total = 2000000; // small blocks, far more than the ring, so it wraps many times
    std::atomic<bool> writing { true };
    std::uint32_t received = 0;
    bool inOrder = true;
    std::thread reader([&] {
        std::vector<AnalyserFifo::Frame> out(777);
        float last = -1.0f;
        for (;;)
        {
            const bool finished = !writing.load();
            const auto count = fifo->pop(out.data(), static_cast<std::uint32_t>(out.size()));
            for (std::uint32_t i = 0; i < count; ++i)
            {
                inOrder = inOrder && out[i].left > last && out[i].right == -out[i].left;
                last = out[i].left;
            }
            received += count;
            if (finished && count == 0)
                return;
        }
    });
    std::uint32_t next = 0;
    while (next < total)
        pushCounting(*fifo, next, 64);
    writing.store(false);
    reader.join();

    EXPECT_TRUE(inOrder);
    EXPECT_GT(received, 0u);
    EXPECT_LE(received, total);
}
// The spectrum view reads whole blocks of 2048 frames once that many wait. With a writer that never overfills
// the ring, every block arrives whole and in order: frames k to k + 2047, both channels of each from one push.
TEST(AnalyserFifo, WholeBlocksReadOnAnotherThreadArriveUnbrokenAndNoneIsLost)
{
    const auto fifo = std::make_unique<AnalyserFifo>();
    constexpr std::uint32_t block = 2048;
    constexpr std::uint32_t span = 64;
    constexpr std::uint32_t total = 2048 * 2048; // exact as floats, 256 times round the ring
    std::uint32_t blocks = 0;
    std::uint32_t brokenBlocks = 0;
    std::thread reader([&] {
        std::vector<AnalyserFifo::Frame> out(block);
        while (blocks < total / block)
        {
            if (!fifo->popBlock(out.data(), block))
            {
                std::this_thread::yield();
                continue;
            }
            bool whole = true;
            for (std::uint32_t i = 0; i < block; ++i)
                whole = whole && out[i].left == static_cast<float>(blocks * block + i) && out[i].right == -out[i].left;
            brokenBlocks += whole ? 0 : 1;
            ++blocks;
        }
    });
    std::uint32_t next = 0;
    while (next < total)
    {
        if (fifo->size() > AnalyserFifo::capacity - span)
            std::this_thread::yield();
        else
            pushCounting(*fifo, next, span);
    }
    reader.join();

    EXPECT_EQ(blocks, total / block);
    EXPECT_EQ(brokenBlocks, 0u);
    EXPECT_EQ(fifo->size(), 0u);
}
} // namespace
} // namespace halvo::testing
