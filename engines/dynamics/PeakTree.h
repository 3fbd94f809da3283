#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace duzazederu::dynamics
{
// Complete binary maximum tree over N leaves: P is the smallest power of two >= N, leaf j is element P + j,
// element i (1 <= i < P) holds max(element 2i, element 2i + 1). Setting a leaf and asking for the maximum of a
// run of leaves both cost O(log P).
class PeakTree
{
public:
    // Sizes the tree for the given number of leaves, all zero; storage that is large enough is reused.
    void resize(std::size_t leaves)
    {
        leafCount = 1;
        while (leafCount < leaves)
            leafCount *= 2;
        nodes.assign(2 * leafCount, 0.0f);
    }

    std::size_t leaves() const noexcept { return leafCount; }

    void set(std::size_t leaf, float value) noexcept
    {
        std::size_t node = leafCount + leaf;
        nodes[node] = value;
        for (node /= 2; node >= 1; node /= 2)
            nodes[node] = std::max(nodes[2 * node], nodes[2 * node + 1]);
    }

    // The largest of leaves first..last (inclusive, first <= last), or 0 if all are smaller.
    float maximum(std::size_t first, std::size_t last) const noexcept
    {
        float largest = 0.0f;
        std::size_t low = leafCount + first;
        std::size_t high = leafCount + last + 1;
        while (low < high)
        {
            if (low & 1u)
                largest = std::max(largest, nodes[low++]);
            if (high & 1u)
                largest = std::max(largest, nodes[--high]);
            low /= 2;
            high /= 2;
        }
        return largest;
    }

private:
    std::vector<float> nodes;
    std::size_t leafCount = 1;
};
} // namespace duzazederu::dynamics
