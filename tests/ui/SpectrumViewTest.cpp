// The equalisers' spectrum view as a user and a host meet it: nodes that drag, wheel and reset parameters in
// real units inside one host gesture per edit, curves drawn where the engine's response lies, and a spectrum
// that shows a steady sine in its bin at its level and lets it fall away when it stops.
#include "ui/SpectrumView.h"
#include "ui/Editor.h"

#include "PixelProbe.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "plugin/ProcessorFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace halvospectrum
{
namespace
{
constexpr int viewWidth = 990;
constexpr int viewHeight = 240;

// What a host hears of the parameters: gestures opened and closed and the last value of each, by index.
struct HostRecord : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        ++begun[index];
        EXPECT_EQ(begun[index] - ended[index], 1) << "gesture on parameter " << index << " opened twice";
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        ++ended[index];
        EXPECT_EQ(begun[index], ended[index]) << "gesture on parameter " << index << " closed without opening";
    }

    std::map<int, int> changes, begun, ended;
};

// A product's view on its own, 990 x 240 as at the editor's design size, with a host listening.
struct OpenView
{
    explicit OpenView(std::int32_t id, double sampleRate = 48000.0) : processor(halvo::makeProcessor(id))
    {
        processor->prepareToPlay(sampleRate, 512);
        processor->addListener(&host);
        view = std::make_unique<View>(id, processor->parameters, *processor->analyserFifo(),
                                      processor->bandReductionLevels);
        view->stopTimer();
        view->setBounds(0, 0, viewWidth, viewHeight);
    }
    ~OpenView()
    {
        view.reset();
        processor->removeListener(&host);
    }

    float value(const char* id) const { return processor->parameters.getRawParameterValue(id)->load(); }
    int index(const char* id) const
    {
        for (int i = 0; i < processor->descriptor.parameterCount; ++i)
            if (juce::String(processor->descriptor.parameters[i].id) == id)
                return i;
        return -1;
    }
    void set(const char* id, float v)
    {
        auto* parameter = processor->parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(v));
    }

    juce::MouseEvent event(juce::Point<float> at, int clicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at,
                 juce::ModifierKeys::leftButtonModifier,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 view.get(),
                 view.get(),
                 now,
                 at,
                 now,
                 clicks,
                 false };
    }
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        view->mouseDown(event(from));
        view->mouseDrag(event((from + to) / 2.0f));
        view->mouseDrag(event(to));
        view->mouseUp(event(to));
    }
    void wheel(juce::Point<float> at, float deltaY)
    {
        view->mouseWheelMove(event(at), { 0.0f, deltaY, false, false, false });
    }

    juce::Image image() const { return view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f); }

    HostRecord host;
    std::unique_ptr<halvo::Processor> processor;
    std::unique_ptr<View> view;
};

// The geometry of a 990 x 240 view: plot 180 high from y 28, 0 dB at y 118, 20 Hz at x 42 and fmax at x 948.
constexpr float plotHeight = viewHeight - 60.0f;
constexpr float zeroY = 0.5f * plotHeight + 28.0f;
float yOfGain(float db)
{
    return zeroY - db * plotHeight / 48.0f;
}
double highestFrequency(double sampleRate)
{
    return std::min(0.45 * sampleRate, 20000.0);
}
float xOfFrequency(double f, double sampleRate)
{
    const double fmax = highestFrequency(sampleRate);
    return 42.0f + (viewWidth - 84.0f) * static_cast<float>(std::log(f / 20.0) / std::log(fmax / 20.0));
}
double frequencyAtX(float x, double sampleRate)
{
    const double fmax = highestFrequency(sampleRate);
    return 20.0 * std::pow(fmax / 20.0, (x - 42.0) / (viewWidth - 84.0));
}

TEST(SpectrumView, DraggingANodeMovesItsParametersInRealUnitsInsideOneGesture)
{
    struct Moved
    {
        const char* id;
        float value;
        float tolerance;
    };
    struct Case
    {
        std::int32_t id;
        std::size_t node;
        double toHz;
        float toDb; // where the node is dragged, as the graph shows it
        bool releaseOutside;
        std::vector<Moved> moved; // every parameter the drag touches, nothing else
    };
    const Case cases[] = {
        { 12, 2, 2000.0, 6.0f, false, { { "mid_freq", 2000.0f, 15.0f }, { "mid_gain", 6.0f, 0.15f } } },
        // A fixed band moves only its gain, a band without a gain only its frequency.
        { 12, 1, 400.0, -9.0f, false, { { "low", -9.0f, 0.15f } } },
        { 12, 0, 150.0, 12.0f, true, { { "hpf", 150.0f, 1.5f } } },
        // A cut control shows the cut it makes: dragged down to -6 dB it cuts 6 dB; dragged up it stops at 0.
        { 11, 1, 1.8 * 100.0, -6.0f, false, { { "low_freq", 100.0f, 1.0f }, { "low_cut", 6.0f, 0.15f } } },
        { 11, 3, 1.3 * 8000.0, 10.0f, true, { { "high_freq", 8000.0f, 60.0f }, { "high_cut", 0.0f, 0.0f } } },
        // Ozrine's band 4 (1.6 kHz) dragged to 1.2 kHz scales every band by 0.75.
        { 15, 3, 1200.0, 3.0f, false, { { "frequency", 0.75f, 0.006f }, { "gain4", 3.0f, 0.15f } } },
        { 15, 5, 20000.0, 0.0f, false, { { "frequency", 1.5f, 0.0f }, { "gain6", 0.0f, 0.15f } } },
        { 17, 0, 60.0, -12.0f, false, { { "frequency", 0.5f, 0.006f }, { "range1", -12.0f, 0.15f } } },
        // Pelmarq's side nodes sit 7 units below the mid nodes of the same setting.
        { 18, 2, 300.0, 6.0f, true, { { "low_freq", 300.0f, 3.0f }, { "side_low", 6.0f, 0.15f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "product " << c.id << " node " << c.node + 1);
        OpenView open(c.id);
        const auto& node = open.view->nodes()[c.node];
        const auto from = open.view->nodeCentre(c.node);
        auto to = juce::Point<float>(xOfFrequency(c.toHz, 48000.0), yOfGain(c.toDb) + node.lowered);
        if (c.releaseOutside)
        {
            // Pressed inside, dragged on through the edge, released far outside the view.
            open.view->mouseDown(open.event(from));
            open.view->mouseDrag(open.event(to));
            open.view->mouseUp(open.event({ -300.0f, 900.0f }));
        }
        else
            open.drag(from, to);

        EXPECT_EQ(open.view->selectedNode(), static_cast<int>(c.node));
        for (const auto& m : c.moved)
        {
            SCOPED_TRACE(m.id);
            EXPECT_NEAR(open.value(m.id), m.value, m.tolerance);
            EXPECT_EQ(open.host.begun[open.index(m.id)], 1);
            EXPECT_EQ(open.host.ended[open.index(m.id)], 1);
        }
        EXPECT_EQ(open.host.begun.size(), c.moved.size()) << "a parameter the node does not have moved";
        EXPECT_EQ(open.host.ended.size(), c.moved.size());
        for (const auto& [index, count] : open.host.changes)
            EXPECT_GT(open.host.begun[index], 0) << "parameter " << index << " changed outside a gesture";
    }
}

TEST(SpectrumView, PressOnEmptySpaceSelectsNothingAndWritesNothing)
{
    OpenView open(12);
    open.drag({ 500.0f, 60.0f }, { 700.0f, 200.0f });
    EXPECT_EQ(open.view->selectedNode(), -1);
    EXPECT_TRUE(open.host.begun.empty());
    EXPECT_TRUE(open.host.changes.empty());
}

TEST(SpectrumView, ClosingMidDragEndsTheGesture)
{
    OpenView open(12);
    open.view->mouseDown(open.event(open.view->nodeCentre(2)));
    open.view->mouseDrag(open.event({ 600.0f, 80.0f }));
    EXPECT_EQ(open.host.ended[open.index("mid_gain")], 0);
    open.view.reset();
    EXPECT_EQ(open.host.begun[open.index("mid_gain")], 1);
    EXPECT_EQ(open.host.ended[open.index("mid_gain")], 1);
    EXPECT_EQ(open.host.ended[open.index("mid_freq")], 1);
}

TEST(SpectrumView, TheWheelScalesQByAnOctavePerStepInItsOwnGesture)
{
    OpenView open(12);
    const auto mid = open.view->nodeCentre(2);
    open.wheel(mid, 1.0f); // 0.8 -> 1.6
    EXPECT_NEAR(open.value("mid_q"), 1.6f, 0.001f);
    open.wheel(mid, -0.5f); // 1.6 / sqrt 2
    EXPECT_NEAR(open.value("mid_q"), 1.6f / std::sqrt(2.0f), 0.001f);
    open.wheel(mid, 10.0f); // stops at the top of the range
    EXPECT_FLOAT_EQ(open.value("mid_q"), 5.0f);
    EXPECT_EQ(open.host.begun[open.index("mid_q")], 3);
    EXPECT_EQ(open.host.ended[open.index("mid_q")], 3);

    // Away from every node the wheel acts on the selected node; a node without Q ignores it.
    open.view->mouseDown(open.event(open.view->nodeCentre(1)));
    open.view->mouseUp(open.event(open.view->nodeCentre(1)));
    open.wheel({ 500.0f, 40.0f }, 1.0f);
    EXPECT_FLOAT_EQ(open.value("mid_q"), 5.0f);
    EXPECT_EQ(open.host.begun[open.index("mid_q")], 3);

    // Ozrine's one Q is every band's.
    OpenView ozrine(15);
    ozrine.wheel(ozrine.view->nodeCentre(4), 1.0f);
    EXPECT_NEAR(ozrine.value("q"), 2.0f, 0.001f);
}

TEST(SpectrumView, DoubleClickRestoresTheNodesDefaultsAsOneEditEach)
{
    OpenView open(12);
    open.set("mid_gain", 9.0f);
    open.set("mid_freq", 3000.0f);
    open.set("mid_q", 3.0f);
    open.set("low", 5.0f);
    open.host.changes.clear();
    open.host.begun.clear();
    open.host.ended.clear();
    open.view->mouseDoubleClick(open.event({ 900.0f, 40.0f }, 2)); // empty space
    EXPECT_TRUE(open.host.changes.empty());

    open.view->mouseDoubleClick(open.event(open.view->nodeCentre(2), 2));
    EXPECT_FLOAT_EQ(open.value("mid_gain"), 0.0f);
    EXPECT_FLOAT_EQ(open.value("mid_freq"), 1000.0f);
    EXPECT_FLOAT_EQ(open.value("mid_q"), 0.8f);
    EXPECT_FLOAT_EQ(open.value("low"), 5.0f);
    for (const auto* id : { "mid_gain", "mid_freq", "mid_q" })
    {
        EXPECT_EQ(open.host.begun[open.index(id)], 1) << id;
        EXPECT_EQ(open.host.ended[open.index(id)], 1) << id;
    }
    EXPECT_EQ(open.host.begun.size(), 3u);
}

// The y of the curve drawn in one colour at a pixel column: the middle of the pixels close to that colour.
std::optional<float> drawnY(const juce::Image& image, int x, juce::Colour colour)
{
    float sum = 0.0f;
    int count = 0;
    for (int y = 20; y < viewHeight - 25; ++y)
        if (pixelprobe::colourDistance(image.getPixelAt(x, y), colour) < 60)
        {
            sum += static_cast<float>(y) + 0.5f;
            ++count;
        }
    return count > 0 ? std::optional<float>(sum / static_cast<float>(count)) : std::nullopt;
}

TEST(SpectrumView, CurvesLieWhereTheEngineResponseIsAtEveryPixelColumn)
{
    struct Case
    {
        std::int32_t id;
        double sampleRate;
        std::vector<std::pair<const char*, float>> settings;
        duzazederu::dynamics::BandGains bandValues;
        bool bypassed;
    };
    const Case cases[] = {
        { 12,
          48000.0,
          { { "hpf", 80.0f }, { "low", -6.0f }, { "mid_gain", 9.0f }, { "mid_q", 2.0f }, { "high", 4.0f } },
          {},
          false },
        { 11,
          44100.0,
          { { "low_boost", 10.0f }, { "low_cut", 10.0f }, { "high_boost", 6.0f }, { "bandwidth", 1.5f } },
          {},
          false },
        { 16,
          32000.0,
          { { "gain1", 12.0f }, { "gain6", -15.0f }, { "gain12", 15.0f }, { "master", -3.0f } },
          {},
          false },
        { 14, 96000.0, { { "resonance", 3.0f }, { "low_cut", 40.0f }, { "mix", 70.0f } }, {}, false },
        { 17, 48000.0, { { "range2", 12.0f }, { "q", 2.0f } }, { -3.0f, 8.0f, -12.0f, 0.0f }, false },
        { 18, 48000.0, { { "mid_low", 8.0f }, { "side_high", -10.0f }, { "output", -2.0f } }, {}, false },
        { 12, 48000.0, { { "mid_gain", 9.0f } }, {}, true },
    };
    const juce::Colour colours[] = { juce::Colour(0xffefc478), juce::Colour(0xff82d9cf) };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "product " << c.id << " at " << c.sampleRate << " Hz");
        OpenView open(c.id, c.sampleRate);
        for (const auto& [id, v] : c.settings)
            open.set(id, v);
        for (std::size_t band = 0; band < 4; ++band)
            open.processor->bandReductionLevels[band] = c.bandValues[band];
        open.set("bypass", c.bypassed ? 1.0f : 0.0f);
        const auto image = open.image();

        std::array<float, duzazederu::maxParameters> values {};
        for (int i = 0; i < open.processor->descriptor.parameterCount; ++i)
            values[static_cast<std::size_t>(i)] = open.value(open.processor->descriptor.parameters[i].id);
        const auto response = duzazederu::DynamicsEngine::response(c.id, values.data(), c.sampleRate, c.bandValues);
        ASSERT_EQ(response.count, c.id == 17 || c.id == 18 ? 2u : 1u);

        for (std::size_t curve = 0; curve < response.count; ++curve)
        {
            const auto expectedY = [&](int x) {
                const double db = response.curves[curve].magnitudeDb(frequencyAtX(static_cast<float>(x), c.sampleRate));
                return c.bypassed ? zeroY : yOfGain(static_cast<float>(std::clamp(db, -24.0, 24.0)));
            };
            int compared = 0;
            for (int x = 44; x < viewWidth - 44; x += 2)
            {
                bool nearNode = false;
                for (std::size_t k = 0; k < open.view->nodes().size(); ++k)
                    nearNode = nearNode || std::abs(open.view->nodeCentre(k).x - static_cast<float>(x)) < 14.0f;
                // Where the curve is steep a column holds a slanted run of pixels, whose middle is not its centre.
                if (nearNode || std::abs(expectedY(x + 2) - expectedY(x - 2)) > 2.0f)
                    continue;
                // The second curve is drawn over the first and hides it where both agree.
                const bool mayBeHidden = curve == 0 && response.count == 2;
                const auto y = drawnY(image, x, colours[curve]);
                if (mayBeHidden && (!y || std::abs(expectedY(x) - *y) > 1.5f))
                    continue;
                ASSERT_TRUE(y.has_value()) << "curve " << curve << " missing at x " << x;
                EXPECT_NEAR(*y, 0.5f * (expectedY(x) + expectedY(x + 1)), 1.5f) << "curve " << curve << " x " << x;
                ++compared;
            }
            EXPECT_GT(compared, 100) << "curve " << curve;
        }
    }
}

TEST(SpectrumView, AnUnusableSampleRateDrawsAsTheEnginesFallbackRate)
{
    OpenView fallback(12, 44100.0);
    for (const double rate : { 0.0, std::nan(""), 1000.0 })
    {
        SCOPED_TRACE(rate);
        OpenView open(12, 44100.0);
        open.processor->analyserFifo()->setSampleRate(rate);
        const auto image = open.image();
        EXPECT_EQ(pixelprobe::paintedBounds(image, juce::Colours::transparentBlack),
                  pixelprobe::paintedBounds(fallback.image(), juce::Colours::transparentBlack));
        for (const int x : { 100, 400, 700 })
            for (const int y : { 60, 118, 200 })
                EXPECT_EQ(image.getPixelAt(x, y), fallback.image().getPixelAt(x, y)) << x << ", " << y;
    }
}

// A sine of -12 dBFS in both channels through the product, in whole analysis blocks.
void play(halvo::Processor& processor, double frequency, float amplitude, int blocks, double& phase)
{
    juce::AudioBuffer<float> buffer(2, 2048);
    juce::MidiBuffer midi;
    const double step = juce::MathConstants<double>::twoPi * frequency / 48000.0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 2048; ++i, phase += step)
            buffer.setSample(0, i, amplitude * static_cast<float>(std::sin(phase)));
        buffer.copyFrom(1, 0, buffer, 0, 0, 2048);
        processor.processBlock(buffer, midi);
    }
}

TEST(SpectrumView, ASteadySineShowsInItsBinAtItsLevelAndFallsAwayAfterwards)
{
    OpenView open(11); // flat at its defaults
    ASSERT_TRUE(std::all_of(open.view->spectrumDb().begin(), open.view->spectrumDb().end(),
                            [](float level) { return level == -100.0f; }));
    double phase = 0.0;
    play(*open.processor, 1000.0, std::pow(10.0f, -12.0f / 20.0f), 4, phase);
    open.view->timerCallback();

    const auto& levels = open.view->spectrumDb();
    const auto peak = std::max_element(levels.begin() + 1, levels.end()) - levels.begin();
    EXPECT_EQ(peak, 43); // 1000 Hz x 2048 / 48 kHz = 42.67: the nearest bin, 1007.8 Hz
    // -12 dB less the window's loss a third of a bin off centre (0.6 dB).
    EXPECT_NEAR(levels[43], -12.6f, 0.3f);
    EXPECT_NEAR(levels[42], -14.6f, 0.3f); // two thirds of a bin off: 2.6 dB lower
    EXPECT_LT(levels[30], -70.0f);
    EXPECT_LT(levels[60], -70.0f);
    const float shown = levels[43];

    // Each analysed block of silence lowers it 4 dB, each tick without a block 1.5 dB, to -100 dB.
    play(*open.processor, 1000.0, 0.0f, 1, phase);
    open.view->timerCallback();
    EXPECT_FLOAT_EQ(open.view->spectrumDb()[43], shown - 4.0f);
    open.view->timerCallback();
    EXPECT_FLOAT_EQ(open.view->spectrumDb()[43], shown - 5.5f);
    for (int tick = 0; tick < 100; ++tick)
        open.view->timerCallback();
    EXPECT_EQ(open.view->spectrumDb()[43], -100.0f);

    // A full ring, eight blocks, goes in one tick.
    play(*open.processor, 1000.0, 1.0f, 8, phase);
    open.view->timerCallback();
    EXPECT_EQ(open.processor->analyserFifo()->size(), 0u);
    EXPECT_NEAR(open.view->spectrumDb()[43], -0.6f, 0.3f); // full scale in both channels reads 0 dB
}

TEST(SpectrumView, SitsAboveTheControlsOfEveryEqualiserAndScalesWithTheWindow)
{
    for (std::int32_t id = 2; id <= 62; ++id)
    {
        if (!duzazederu::findProduct(id))
            continue;
        SCOPED_TRACE(id);
        const auto processor = halvo::makeProcessor(id);
        halvohardware::Editor editor(*processor);
        View* view = nullptr;
        for (auto* child : editor.getChildren())
            view = view != nullptr ? view : dynamic_cast<View*>(child);
        ASSERT_EQ(view != nullptr, processor->traits.equaliserView);
        if (view == nullptr)
            continue;
        EXPECT_EQ(view->getName(), "Interactive spectrum EQ");
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(55, 120, 990, 240));
        const int height = editor.getHeight();
        editor.setSize(1650, height * 3 / 2);
        const double sy = (height * 3 / 2) / static_cast<double>(height);
        EXPECT_EQ(view->getBounds(),
                  juce::Rectangle<int>(82, static_cast<int>(120 * sy), 1485, static_cast<int>(240 * sy)));

        // Every node names parameters the product has.
        const auto* plan = eqViewPlan(id);
        ASSERT_NE(plan, nullptr);
        for (const auto& n : plan->nodes)
            for (const auto* name : { n.gain, n.frequency, n.q })
                if (name != nullptr)
                    EXPECT_NE(processor->parameters.getParameter(name), nullptr) << name;
    }
}
} // namespace
} // namespace halvospectrum
