#include "Fft.h"

#include <cmath>
#include <utility>

namespace halvospectrum
{
Fft::Fft(int order) : reversed(std::size_t { 1 } << order), twiddles(reversed.size() / 2)
{
    const auto n = reversed.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint32_t r = 0;
        for (int bit = 0; bit < order; ++bit)
            r |= static_cast<std::uint32_t>((i >> bit) & 1u) << (order - 1 - bit);
        reversed[i] = r;
    }
    const double step = -2.0 * 3.14159265358979323846 / static_cast<double>(n);
    for (std::size_t k = 0; k < twiddles.size(); ++k)
        twiddles[k] = { static_cast<float>(std::cos(step * static_cast<double>(k))),
                        static_cast<float>(std::sin(step * static_cast<double>(k))) };
}

void Fft::forward(std::complex<float>* data) const noexcept
{
    const std::size_t n = reversed.size();
    for (std::size_t i = 0; i < n; ++i)
        if (i < reversed[i])
            std::swap(data[i], data[reversed[i]]);

    // Butterflies written out on real and imaginary parts (the library's complex product checks for infinities
    // on every multiplication), each twiddle loaded once per stage.
    for (std::size_t half = 1; half < n; half *= 2)
    {
        const std::size_t stride = n / (2 * half);
        for (std::size_t j = 0; j < half; ++j)
        {
            const float wr = twiddles[j * stride].real();
            const float wi = twiddles[j * stride].imag();
            for (std::size_t top = j; top < n; top += 2 * half)
            {
                std::complex<float>& a = data[top];
                std::complex<float>& b = data[top + half];
                const float re = b.real() * wr - b.imag() * wi;
                const float im = b.real() * wi + b.imag() * wr;
                b = { a.real() - re, a.imag() - im };
                a = { a.real() + re, a.imag() + im };
            }
        }
    }
}
} // namespace halvospectrum
