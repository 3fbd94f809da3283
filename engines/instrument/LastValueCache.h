#pragma once

#include <limits>

namespace duzazederu::instrument
{
// y = f(x) kept for the last x: while x holds still the cost is one comparison, and the answer is the
// very value f gives. Starts (and resets) empty, so the first call always evaluates.
template <typename Value = double>
class LastValueCache
{
public:
    template <typename Function>
    Value operator()(double x, Function f) noexcept
    {
        if (x != key)
        {
            key = x;
            value = f(x);
        }
        return value;
    }

    void reset() noexcept { key = std::numeric_limits<double>::quiet_NaN(); }

private:
    double key = std::numeric_limits<double>::quiet_NaN();
    Value value {};
};
} // namespace duzazederu::instrument
