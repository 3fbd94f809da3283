/*
 * Draws an equaliser's interactive graph and turns mouse input into parameter changes. A 30 Hz
 * timer steps the analyser on the output ring and repaints. Each paint builds one SpectrumAxes
 * from the current size and rate and draws, back to front: background, grid and scale, spectrum
 * fill, response curves, nodes and captions. Mouse handlers map positions through the same axes
 * back to parameter values. Every write sits inside a host change gesture recorded in
 * gestureParameters, which closeGestures ends and clears.
 */
#include "SpectrumView.h"

#include "engines/common/SampleRate.h"
#include "engines/dynamics/DynamicsEngine.h"

#include <algorithm>
#include <cmath>

namespace halvospectrum
{
namespace
{
constexpr int timerHz = 30;
// A node is hit only when the pointer is strictly closer than this many pixels to its centre.
constexpr float hitRadius = 24.0f;
constexpr float nodeRadius = 7.0f;
// Levels map linearly onto the plot's height, so -48 dBFS sits halfway up.
constexpr float spectrumFloorDb = -96.0f; // the plot's bottom edge; 0 dBFS is its top
const juce::Colour background { 0xff0d151b };
const juce::Colour scaleText { 0xffb0bec5 };
const juce::Colour spectrumFill { 0xff69aab5 };
const juce::Colour gold { 0xffefc478 };
const juce::Colour teal { 0xff82d9cf };
const juce::Colour titleText { 0xffd5e1e5 };
// Lines above the axis' highest frequency are skipped. At 44100 Hz, highest is min(19845, 20000) =
// 19845, so the 20000 line and label are dropped.
constexpr double gridFrequencies[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
constexpr int gridGains[] = { -24, -12, 0, 12, 24 };

// Values are truncated to whole numbers: 500 gives "500", 2000 gives "2k", 20000 gives "20k".
juce::String frequencyLabel(double frequency)
{
    return frequency < 1000.0 ? juce::String(static_cast<int>(frequency))
                              : juce::String(static_cast<int>(frequency / 1000.0)) + "k";
}
} // namespace

View::View(std::int32_t id, juce::AudioProcessorValueTreeState& tree, halvo::AnalyserFifo& analyserFifo,
           const std::array<std::atomic<float>, 4>& bandReductionLevels)
    : catalogId(id),
      descriptor(duzazederu::buildProductDescriptor(id)),
      plan(*eqViewPlan(id)),
      parameters(tree),
      fifo(analyserFifo),
      bandValues(bandReductionLevels),
      viewNodes(buildViewNodes(plan, descriptor))
{
    // Indexed by descriptor position, so value(i) reads rawValues[i]. A null entry falls back to
    // the descriptor default.
    for (int i = 0; i < descriptor.parameterCount; ++i)
        rawValues.push_back(parameters.getRawParameterValue(descriptor.parameters[i].id));
    bypass = parameters.getRawParameterValue("bypass");
    // One step before the timer starts, so frames already waiting are analysed before the first
    // tick.
    analyser.step(fifo);
    startTimerHz(timerHz);
}

View::~View()
{
    // The timer stops first so no tick runs during teardown. Any gesture left open by an
    // unfinished drag is then ended.
    stopTimer();
    closeGestures();
}

void View::timerCallback()
{
    analyser.step(fifo);
    repaint();
}

// The rate the engine would design the product's sections at for the analyser's rate.
double View::sampleRate() const
{
    return duzazederu::sampleRateOrFallback(fifo.frameRate(), duzazederu::dynamics::fallbackRate);
}

SpectrumAxes View::axes() const
{
    // Rebuilt on every call, so a resize or a change of rate takes effect on the next paint or
    // mouse event.
    return { static_cast<float>(getWidth()), static_cast<float>(getHeight()), sampleRate() };
}

float View::value(std::int32_t position) const
{
    const auto* raw = rawValues[static_cast<std::size_t>(position)];
    return raw != nullptr ? raw->load() : descriptor.parameters[position].defaultValue;
}

duzazederu::dynamics::ResponseCurves View::curves() const
{
    // Entries past parameterCount stay zero.
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < descriptor.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = value(i);
    duzazederu::dynamics::BandGains gains {};
    for (std::size_t band = 0; band < gains.size(); ++band)
        gains[band] = bandValues[band].load();
    return duzazederu::DynamicsEngine::response(catalogId, values.data(), sampleRate(), gains);
}

juce::Point<float> View::nodeCentre(std::size_t index) const
{
    const ViewNode& node = viewNodes[index];
    const auto a = axes();
    // A node without a frequency parameter sits at its default frequency. A node without a gain
    // parameter sits on the 0 dB line. The gain is clamped to ±24 dB so the node stays on the
    // plot; 30 dB is drawn at the top edge. The lowered offset is added in pixels after the
    // mapping.
    const double frequency =
        node.frequencyParameter >= 0 ? value(node.frequencyParameter) * node.frequencyScale : node.defaultFrequency;
    const float gain = node.gainParameter >= 0 ? std::clamp(node.gainSign * value(node.gainParameter),
                                                            -SpectrumAxes::gainRangeDb, SpectrumAxes::gainRangeDb)
                                               : 0.0f;
    return { a.xOf(frequency), a.yOf(gain) + node.lowered };
}

// The nearest node within reach; the earlier one of two at the same distance.
int View::nodeAt(juce::Point<float> point) const
{
    // Starting at hitRadius means a pointer farther away than that from every node returns -1.
    int nearest = -1;
    float nearestDistance = hitRadius;
    for (std::size_t k = 0; k < viewNodes.size(); ++k)
    {
        const float distance = nodeCentre(k).getDistanceFrom(point);
        if (distance < nearestDistance)
        {
            nearest = static_cast<int>(k);
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The value is clamped to the parameter's range and sent to the host in real units.
void View::write(std::int32_t position, float newValue)
{
    const auto& p = descriptor.parameters[position];
    // The host takes normalised values, so the clamped real value is converted to 0..1.
    if (auto* parameter = parameters.getParameter(p.id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(std::clamp(newValue, p.minimum, p.maximum)));
}

void View::openGesture(std::int32_t position)
{
    // A negative position means the node has no such parameter. An already open gesture is not
    // begun twice.
    if (position < 0
        || std::find(gestureParameters.begin(), gestureParameters.end(), position) != gestureParameters.end())
        return;
    if (auto* parameter = parameters.getParameter(descriptor.parameters[position].id))
    {
        parameter->beginChangeGesture();
        // Only begun gestures are recorded, so closeGestures ends exactly those.
        gestureParameters.push_back(position);
    }
}

void View::closeGestures()
{
    for (const auto position : gestureParameters)
        if (auto* parameter = parameters.getParameter(descriptor.parameters[position].id))
            parameter->endChangeGesture();
    gestureParameters.clear();
}

void View::mouseDown(const juce::MouseEvent& e)
{
    // Ends any gesture still open from an earlier press before a new one starts.
    closeGestures();
    selected = nodeAt(e.position);
    if (selected >= 0)
    {
        const ViewNode& node = viewNodes[static_cast<std::size_t>(selected)];
        // Only the node's existing gain and frequency parameters get gestures. mouseDrag writes
        // only those.
        openGesture(node.gainParameter);
        openGesture(node.frequencyParameter);
    }
    repaint();
}

// A node moves along what it has: a band at a fixed frequency only up and down, one without a gain only
// sideways. Only parameters whose gesture the press opened are written.
void View::mouseDrag(const juce::MouseEvent& e)
{
    if (selected < 0)
        return;
    const ViewNode& node = viewNodes[static_cast<std::size_t>(selected)];
    const auto a = axes();
    const auto isOpen = [this](std::int32_t position) {
        return position >= 0
               && std::find(gestureParameters.begin(), gestureParameters.end(), position) != gestureParameters.end();
    };
    if (isOpen(node.frequencyParameter))
        write(node.frequencyParameter, static_cast<float>(a.frequencyAt(e.position.x) / node.frequencyScale));
    if (isOpen(node.gainParameter))
        write(node.gainParameter, a.gainAt(e.position.y - node.lowered) / node.gainSign);
    repaint();
}

void View::mouseUp(const juce::MouseEvent&)
{
    closeGestures();
}

void View::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int under = nodeAt(e.position);
    // The wheel acts on the node under the pointer, else on the selected one.
    const int target = under >= 0 ? under : selected;
    if (target < 0)
        return;
    const auto q = viewNodes[static_cast<std::size_t>(target)].qParameter;
    if (q < 0)
        return;
    closeGestures();
    openGesture(q);
    // Each wheel step scales Q by 2^deltaY. A deltaY of 0.5 multiplies it by about 1.41, a
    // negative delta narrows it, and write clamps the result.
    write(q, value(q) * std::pow(2.0f, wheel.deltaY));
    closeGestures();
    repaint();
}

void View::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int target = nodeAt(e.position);
    if (target < 0)
        return;
    closeGestures();
    const ViewNode& node = viewNodes[static_cast<std::size_t>(target)];
    // Gain, frequency and Q each go back to their defaults inside one gesture apiece. All of them
    // close together.
    for (const auto position : { node.gainParameter, node.frequencyParameter, node.qParameter })
        if (position >= 0)
        {
            openGesture(position);
            write(position, descriptor.parameters[position].defaultValue);
        }
    closeGestures();
    repaint();
}

void View::paint(juce::Graphics& g)
{
    const auto a = axes();
    paintBackground(g);
    paintGrid(g, a);
    paintSpectrum(g, a);
    paintCurves(g, a);
    paintNodes(g);
    paintTexts(g);
}

// The rounded rectangle of the whole view, filled as its two rounded ends and the plain band between them: an
// opaque rectangle fills several times faster than a rounded one, and this is most of the view's pixels.
void View::paintBackground(juce::Graphics& g) const
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(background);
    const auto radius = static_cast<float>(cornerRadius);
    // At this height the two rounded ends would overlap. With a radius of 8, any height up to 32
    // is filled as one rounded rectangle.
    if (bounds.getHeight() <= 4.0f * radius)
    {
        g.fillRoundedRectangle(bounds, radius);
        return;
    }
    g.fillRoundedRectangle(bounds.withHeight(2.0f * radius), radius);
    g.fillRoundedRectangle(bounds.withTop(bounds.getBottom() - 2.0f * radius), radius);
    // The middle band runs from radius to bottom minus radius, covering the round lower corners of
    // the top strip and the round upper corners of the bottom strip.
    g.fillRect(bounds.reduced(0.0f, radius));
}

void View::paintGrid(juce::Graphics& g, const SpectrumAxes& a) const
{
    g.setColour(juce::Colours::white.withAlpha(0.09f));
    for (const double frequency : gridFrequencies)
        if (frequency <= a.highest)
            g.drawVerticalLine(static_cast<int>(a.xOf(frequency)), SpectrumAxes::top, a.bottom());
    for (const int gain : gridGains)
    {
        g.setColour(juce::Colours::white.withAlpha(gain == 0 ? 0.25f : 0.08f));
        g.drawHorizontalLine(static_cast<int>(a.yOf(static_cast<float>(gain))), SpectrumAxes::left, a.right());
    }
    // The layout must happen here, because paintNodes and paintTexts later in the same paint draw
    // from texts.
    layOutTexts(a);
    g.setColour(scaleText);
    texts.scale.draw(g);
}

// Text layout is dearer than the rest of a repaint, so the view's texts are set once for its size and rate.
void View::layOutTexts(const SpectrumAxes& a) const
{
    // Bounds and rate are the cache key, since together they fix every text position.
    if (texts.bounds == getLocalBounds() && texts.rate == sampleRate())
        return;
    texts.bounds = getLocalBounds();
    texts.rate = sampleRate();
    const auto add = [](juce::GlyphArrangement& glyphs, const juce::String& text, juce::Rectangle<float> area,
                        juce::Justification justification, float fontHeight) {
        juce::GlyphArrangement line;
        // Text is cut to the area's width without an ellipsis, then justified within the area.
        line.addCurtailedLineOfText(juce::Font(fontHeight), text, 0.0f, 0.0f, area.getWidth(), false);
        line.justifyGlyphs(0, line.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           justification);
        glyphs.addGlyphArrangement(line);
    };

    texts.scale.clear();
    for (const double frequency : gridFrequencies)
        if (frequency <= a.highest)
            add(texts.scale, frequencyLabel(frequency), { a.xOf(frequency) - 18.0f, a.bottom() + 3.0f, 36.0f, 16.0f },
                juce::Justification::centred, 11.0f);
    for (const int gain : gridGains)
    {
        const float y = a.yOf(static_cast<float>(gain));
        add(texts.scale, juce::String(gain), { 0.0f, y - 7.0f, 37.0f, 14.0f }, juce::Justification::centredRight,
            11.0f);
        // The right-hand scale is in dBFS for the spectrum: -24 maps to -96, 0 to -48 and 24 to 0.
        add(texts.scale, juce::String(2 * gain - 48), { a.width - 38.0f, y - 7.0f, 35.0f, 14.0f },
            juce::Justification::centredLeft, 11.0f);
    }

    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    texts.captions.clear();
    add(texts.captions, plan.title, { 14.0f, 5.0f, w - 28.0f, 18.0f }, juce::Justification::centredLeft, 11.0f);
    add(texts.captions, plan.help, { 12.0f, h - 19.0f, w - 24.0f, 16.0f }, juce::Justification::centredLeft, 11.0f);

    texts.nodeNumbers.resize(viewNodes.size());
    for (std::size_t k = 0; k < viewNodes.size(); ++k)
    {
        texts.nodeNumbers[k].clear();
        // Numbers start at 1 and are laid out at the origin. paintNodes moves each one onto its
        // disc.
        add(texts.nodeNumbers[k], juce::String(k + 1), { 0.0f, 0.0f, 2.0f * nodeRadius, 2.0f * nodeRadius },
            juce::Justification::centred, 10.0f);
    }
}

// One point per horizontal unit, from the bin under that frequency; -96 dBFS and below lie on the floor.
void View::paintSpectrum(juce::Graphics& g, const SpectrumAxes& a) const
{
    const auto& levels = analyser.spectrumDb();
    // At 48000 Hz this is about 0.0427 bins per Hz, so 1 kHz falls in bin 42. The clamp skips bin
    // 0 and stays below binCount.
    const double binsPerHertz = SpectrumAnalyser::blockFrames / sampleRate();
    juce::Path area;
    area.startNewSubPath(SpectrumAxes::left, a.bottom());
    const int columns = static_cast<int>(a.plotWidth());
    for (int j = 0; j <= columns; ++j)
    {
        const float x = SpectrumAxes::left + static_cast<float>(j);
        const int bin =
            std::clamp(static_cast<int>(a.frequencyAt(x) * binsPerHertz), 1, SpectrumAnalyser::binCount - 1);
        // The level is normalised against the floor: -48 dB fills half the plot, anything at or
        // below -96 is empty and anything above 0 is full.
        const float height =
            std::clamp((levels[static_cast<std::size_t>(bin)] - spectrumFloorDb) / -spectrumFloorDb, 0.0f, 1.0f)
            * a.plotHeight;
        area.lineTo(x, a.bottom() - height);
    }
    // The path closes along the bottom edge, so the fill lies under the spectrum line.
    area.lineTo(a.right(), a.bottom());
    area.closeSubPath();
    g.setColour(spectrumFill.withAlpha(0.28f));
    g.fillPath(area);
}

// Every second horizontal unit; flat at 0 dB while bypassed, as the output then is.
void View::paintCurves(juce::Graphics& g, const SpectrumAxes& a) const
{
    const auto response = curves();
    const bool bypassed = bypass != nullptr && bypass->load() > 0.5f;
    const int columns = static_cast<int>(a.plotWidth());
    // The first curve is drawn gold at 2 px, and any further ones teal at 2.5 px.
    for (std::size_t c = 0; c < response.count; ++c)
    {
        juce::Path curve;
        for (int i = 0; i <= columns; i += 2)
        {
            const float x = SpectrumAxes::left + static_cast<float>(i);
            const float gain = bypassed
                                   ? 0.0f
                                   : std::clamp(static_cast<float>(response.curves[c].magnitudeDb(a.frequencyAt(x))),
                                                -SpectrumAxes::gainRangeDb, SpectrumAxes::gainRangeDb);
            // The first column starts the subpath, and every later column extends it.
            if (i == 0)
                curve.startNewSubPath(x, a.yOf(gain));
            else
                curve.lineTo(x, a.yOf(gain));
        }
        g.setColour(c == 0 ? gold : teal);
        g.strokePath(curve, juce::PathStrokeType(c == 0 ? 2.0f : 2.5f));
    }
}

void View::paintNodes(juce::Graphics& g) const
{
    for (std::size_t k = 0; k < viewNodes.size(); ++k)
    {
        const auto centre = nodeCentre(k);
        const juce::Rectangle<float> disc(centre.x - nodeRadius, centre.y - nodeRadius, 2.0f * nodeRadius,
                                          2.0f * nodeRadius);
        // Successive nodes step around the hue circle by 0.155, wrapping past 1. Node 0 gets 0.09,
        // and node 6 gets 1.02, which wraps to 0.02.
        const float hue = std::fmod(0.155f * static_cast<float>(k) + 0.09f, 1.0f);
        g.setColour(juce::Colour::fromHSV(hue, 0.65f, 0.98f, 1.0f));
        g.fillEllipse(disc);
        if (static_cast<int>(k) == selected)
        {
            g.setColour(juce::Colours::white);
            g.drawEllipse(disc.expanded(3.0f), 1.5f);
        }
        g.setColour(juce::Colours::black);
        // The number glyphs were laid out at the origin, so they are translated to the disc's
        // top-left corner.
        texts.nodeNumbers[k].draw(g, juce::AffineTransform::translation(disc.getX(), disc.getY()));
    }
}

void View::paintTexts(juce::Graphics& g) const
{
    g.setColour(titleText);
    texts.captions.draw(g);
}
} // namespace halvospectrum
