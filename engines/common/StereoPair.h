#pragma once

// One stereo frame: the left and right samples.
namespace duzazederu
{
struct StereoPair
{
    float left;
    float right;
};
} // namespace duzazederu
