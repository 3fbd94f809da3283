#include "SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace halvospectrum
{
namespace
{
constexpr int fftOrder = 11;
static_assert(1 << fftOrder == SpectrumAnalyser::blockFrames);
constexpr float powerScale = 8.0f / (static_cast<float>(SpectrumAnalyser::blockFrames) * SpectrumAnalyser::blockFrames);
constexpr float fallPerBlockDb = 4.0f;
constexpr float fallPerIdleStepDb = 1.5f;
} // namespace

SpectrumAnalyser::SpectrumAnalyser() : fft(fftOrder)
{
    for (int i = 0; i < blockFrames; ++i)
        window[static_cast<std::size_t>(i)] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / static_cast<double>(blockFrames - 1)));
    levels.fill(floorDb);
}

int SpectrumAnalyser::step(halvo::AnalyserFifo& fifo) noexcept
{
    int analysed = 0;
    while (analysed < maxBlocksPerStep && fifo.popBlock(block.data(), blockFrames))
    {
        analyseBlock();
        ++analysed;
    }
    if (analysed == 0)
        for (float& level : levels)
            level = std::max(level - fallPerIdleStepDb, floorDb);
    return analysed;
}

// Both real channels go through one complex transform as z = L + jR; then, with N - k taken modulo N,
// |L(k)|^2 + |R(k)|^2 = (|Z(k)|^2 + |Z(N - k)|^2) / 2.
void SpectrumAnalyser::analyseBlock() noexcept
{
    for (std::size_t i = 0; i < block.size(); ++i)
        spectrum[i] = { block[i].left * window[i], block[i].right * window[i] };
    fft.forward(spectrum.data());
    for (std::size_t k = 0; k < levels.size(); ++k)
    {
        const auto mirrored = spectrum[(blockFrames - k) % blockFrames];
        const float power = 0.5f * powerScale * (std::norm(spectrum[k]) + std::norm(mirrored));
        const float level = 10.0f * std::log10(std::max(power, 1e-10f));
        levels[k] = std::max(levels[k] - fallPerBlockDb, level);
    }
}
} // namespace halvospectrum
