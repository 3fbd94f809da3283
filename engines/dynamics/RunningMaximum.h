#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu::dynamics
{
// The largest value of a sliding window of numbered frames, by a queue of candidates whose values fall from
// front to back: a frame that enters removes every queued frame no larger than itself (it outlasts them and
// is at least as large), and the front leaves once it falls out of the window. Every frame enters and leaves
// once, so a step costs O(1) amortised. Frames enter in increasing order.
class RunningMaximum
{
public:
    // Room for a window of up to the given number of frames, empty; storage that is large enough is reused.
    void reserve(std::size_t frames)
    {
        std::size_t capacity = 1;
        while (capacity < frames)
            capacity *= 2;
        entries.resize(capacity);
        mask = capacity - 1;
        clear();
    }

    void clear() noexcept { head = tail = 0; }

    void push(std::int64_t frame, float value) noexcept
    {
        while (tail != head && entries[(tail - 1) & mask].value <= value)
            --tail;
        entries[tail & mask] = { frame, value };
        ++tail;
    }

    // Lets go of the frames numbered below first.
    void dropBefore(std::int64_t first) noexcept
    {
        while (head != tail && entries[head & mask].frame < first)
            ++head;
    }

    // The largest value in the window, or 0 if it is empty (or all its values are smaller).
    float maximum() const noexcept
    {
        if (head == tail)
            return 0.0f;
        const float largest = entries[head & mask].value;
        return largest > 0.0f ? largest : 0.0f;
    }

private:
    struct Entry
    {
        std::int64_t frame;
        float value;
    };
    std::vector<Entry> entries;
    std::size_t mask = 0;
    // Positions of the front and one past the back, counted without wrapping.
    std::size_t head = 0;
    std::size_t tail = 0;
};
} // namespace duzazederu::dynamics
