#pragma once

namespace duzazederu
{
// compute(key) kept for the last key, so that a derived value (an exp, a pow, a filter design) costs one
// comparison while its controls hold still, and the answer is always the very value compute gives for the
// current key. It starts empty; forget() empties it again when something the value depends on besides
// the key changes, such as the sample rate. Keys compare with ==, so a NaN key never matches.
template <typename Key, typename Value>
class LastValueCache
{
public:
    template <typename Compute>
    const Value& get(const Key& key, Compute&& compute)
    {
        if (!known || !(key == lastKey))
        {
            lastKey = key;
            value = compute(key);
            known = true;
        }
        return value;
    }

    void forget() noexcept { known = false; }

private:
    Key lastKey {};
    Value value {};
    bool known = false;
};
} // namespace duzazederu
