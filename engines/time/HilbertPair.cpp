#include "HilbertPair.h"

namespace duzazederu
{
HilbertPair::HilbertPair()
{
    const auto taps = hilbertCoefficients();
    for (std::size_t k = 0; k < framesPerRing; ++k)
    {
        oddTaps[2 * k] = taps[2 * k + 1];
        oddTaps[2 * k + 1] = taps[2 * k + 1];
    }
}

void HilbertPair::clear() noexcept
{
    for (Ring& ring : rings)
        ring.fill(0.0f);
    positions.fill(0);
    now = 0;
}

HilbertPair::Output HilbertPair::process(StereoPair in) noexcept
{
    // This frame goes into the ring of its time's parity, one place back (newest first), and into the
    // second copy 64 frames on.
    Ring& current = rings[now];
    std::size_t& position = positions[now];
    position = (position + framesPerRing - 1) % framesPerRing;
    for (const std::size_t at : { 2 * position, 2 * (position + framesPerRing) })
    {
        current[at] = in.left;
        current[at + 1] = in.right;
    }
    // 64 frames back is 32 places back in the same ring.
    const std::size_t direct = 2 * (position + framesPerRing / 2);

    // The other ring, from its position on, holds the frames t - 1, t - 3, ... t - 127. Eight lanes of
    // partial sums: the even lanes sum the left side, the odd ones the right.
    const float* odd = rings[1 - now].data() + 2 * positions[1 - now];
    std::array<float, 8> lanes {};
    for (std::size_t i = 0; i < oddTaps.size(); i += lanes.size())
        for (std::size_t lane = 0; lane < lanes.size(); ++lane)
            lanes[lane] += oddTaps[i + lane] * odd[i + lane];

    now = 1 - now;
    return { { current[direct], current[direct + 1] },
             { (lanes[0] + lanes[2]) + (lanes[4] + lanes[6]), (lanes[1] + lanes[3]) + (lanes[5] + lanes[7]) } };
}
} // namespace duzazederu
