#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace halvospectrum
{
// Radix-2 complex transform of 2^order points, in place: X[k] = sum over n of x[n] e^(-j 2 pi n k / N).
class Fft
{
public:
    explicit Fft(int order);

    int size() const noexcept { return static_cast<int>(reversed.size()); }
    void forward(std::complex<float>* data) const noexcept;

private:
    std::vector<std::uint32_t> reversed;       // n with its order bits reversed
    std::vector<std::complex<float>> twiddles; // e^(-j 2 pi k / N) for k below N / 2
};
} // namespace halvospectrum
