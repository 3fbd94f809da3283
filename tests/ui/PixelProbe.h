#pragma once

// Measurements on rendered images: brightness, colour distance and where anything was painted.
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace pixelprobe
{
// Sum of the absolute red, green and blue differences, 0 to 765.
inline int colourDistance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
           + std::abs(a.getBlue() - b.getBlue());
}

inline float brightness(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getPerceivedBrightness();
}

// The mean perceived brightness over an area.
inline float meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += brightness(image, x, y);
    return (float) (sum / (double) (area.getWidth() * area.getHeight()));
}

// The brightest pixel of a 3 × 3 neighbourhood: a thin anti-aliased stroke lights at least one of them.
inline float peakBrightnessAround(const juce::Image& image, juce::Point<float> point)
{
    const int cx = (int) std::floor(point.x);
    const int cy = (int) std::floor(point.y);
    float peak = 0.0f;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            peak = std::max(peak, brightness(image, x, y));
    return peak;
}

// The smallest rectangle holding every pixel that differs from the background by more than the tolerance;
// empty when nothing was painted.
inline juce::Rectangle<int> paintedBounds(const juce::Image& image, juce::Colour background, int tolerance = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = 0, bottom = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            const bool painted =
                pixel.getAlpha() != background.getAlpha() || colourDistance(pixel, background) > tolerance;
            if (painted)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    return right > left ? juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom) : juce::Rectangle<int>();
}
} // namespace pixelprobe
