// Every product's sound, pinned: each catalog product renders a fixed stereo programme (and, for the
// instruments, a fixed MIDI part) through the Processor at its default settings and at moved settings
// that glide halfway through, and the output's hash must stay what it was. A change of shape in the engines
// must keep every sample bit for bit; a deliberate change of sound updates the hash here with the reason.
//
// The hashes hold for x86-64 with AVX2 and fused multiply-add, where the dynamics engine runs its fused
// loops, and for this system's maths library.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace halvo::testing
{
namespace
{
constexpr int renderFrames = 96000;
constexpr int hostBlock = 480;
constexpr int glideFrame = 40000;

// The programme: a click on each side, a burst of noise, two tones that grow past full scale, a quiet
// tone, then two seconds' worth of silence less what came before, for the tails.
struct Programme
{
    std::vector<float> left;
    std::vector<float> right;
};

Programme makeProgramme()
{
    Programme p { std::vector<float>(renderFrames, 0.0f), std::vector<float>(renderFrames, 0.0f) };
    p.left[0] = 1.0f;
    p.right[100] = -0.8f;
    std::uint32_t state = 12345u;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    };
    for (int i = 1000; i < 6000; ++i)
    {
        p.left[static_cast<std::size_t>(i)] = 0.5f * noise();
        p.right[static_cast<std::size_t>(i)] = 0.5f * noise();
    }
    constexpr double twoPi = 6.283185307179586;
    for (int i = 10000; i < 40000; ++i)
    {
        const double t = i / testRate;
        const auto swell = static_cast<float>((i - 10000) / 30000.0 * 1.6);
        p.left[static_cast<std::size_t>(i)] = swell * static_cast<float>(std::sin(twoPi * 220.0 * t));
        p.right[static_cast<std::size_t>(i)] = swell * static_cast<float>(std::sin(twoPi * 331.0 * t));
    }
    for (int i = 44000; i < 60000; ++i)
    {
        const double t = i / testRate;
        p.left[static_cast<std::size_t>(i)] = 0.05f * static_cast<float>(std::sin(twoPi * 3000.0 * t));
        p.right[static_cast<std::size_t>(i)] = 0.05f * static_cast<float>(std::sin(twoPi * 97.0 * t));
    }
    return p;
}

// The MIDI part: a chord, a held pedal, a bend up and back, a run of short notes that overflows the
// voices, and releases.
struct Event
{
    int frame;
    juce::MidiMessage message;
};

std::vector<Event> makeMidiPart()
{
    std::vector<Event> events;
    const auto add = [&events](int frame, juce::MidiMessage message) { events.push_back({ frame, message }); };
    for (const int note : { 48, 60, 64, 67 })
        add(0, juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(90 + note % 30)));
    add(6000, juce::MidiMessage::controllerEvent(1, 64, 127));
    for (const int note : { 48, 60, 64, 67 })
        add(9000, juce::MidiMessage::noteOff(1, note));
    add(15000, juce::MidiMessage::pitchWheel(1, 12000));
    add(20000, juce::MidiMessage::pitchWheel(1, 8192));
    add(24000, juce::MidiMessage::controllerEvent(1, 64, 0));
    for (int k = 0; k < 20; ++k)
    {
        const int note = 36 + (k * 7) % 48;
        add(26000 + 900 * k, juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(40 + 4 * k)));
        add(26000 + 900 * k + 1500, juce::MidiMessage::noteOff(1, note));
    }
    add(52000, juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(127)));
    add(53000, juce::MidiMessage::noteOn(1, 57, static_cast<juce::uint8>(64)));
    add(70000, juce::MidiMessage::noteOff(1, 45));
    add(71000, juce::MidiMessage::noteOff(1, 57));
    return events;
}

// A setting a fraction of the way from each parameter's minimum to its maximum.
void setAll(Processor& processor, float fraction)
{
    const auto& d = processor.descriptor;
    for (int i = 0; i < d.parameterCount; ++i)
    {
        const auto& parameter = d.parameters[i];
        setRaw(processor, parameter.id, parameter.minimum + (parameter.maximum - parameter.minimum) * fraction);
    }
}

// FNV-1a over the bits of every output sample, left then right per frame.
struct Hash
{
    std::uint64_t value = 14695981039346656037ull;

    void add(float sample)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            value ^= (bits >> (8 * byte)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

enum class Setting
{
    defaults,
    moved
};

// Defaults throughout, or 30% of every range from the start and a glide to 70% from glideFrame on.
std::uint64_t render(std::int32_t catalogId, Setting setting)
{
    const auto processor = halvo::makeProcessor(catalogId);
    if (setting == Setting::moved)
        setAll(*processor, 0.3f);
    processor->prepareToPlay(testRate, hostBlock);

    static const Programme programme = makeProgramme();
    static const std::vector<Event> part = makeMidiPart();
    Hash hash;
    for (int start = 0; start < renderFrames; start += hostBlock)
    {
        if (setting == Setting::moved && start == glideFrame)
            setAll(*processor, 0.7f);
        juce::AudioBuffer<float> buffer(2, hostBlock);
        buffer.copyFrom(0, 0, programme.left.data() + start, hostBlock);
        buffer.copyFrom(1, 0, programme.right.data() + start, hostBlock);
        juce::MidiBuffer midi;
        for (const auto& event : part)
            if (event.frame >= start && event.frame < start + hostBlock)
                midi.addEvent(event.message, event.frame - start);
        processor->processBlock(buffer, midi);
        for (int i = 0; i < hostBlock; ++i)
        {
            hash.add(buffer.getSample(0, i));
            hash.add(buffer.getSample(1, i));
        }
    }
    return hash.value;
}

struct Golden
{
    std::int32_t catalogId;
    std::uint64_t defaults;
    std::uint64_t moved;
};

// Every default now reaches the engine exactly as its catalog row gives it, not as a neighbour on the 0.001 grid
// (Drestan's bias 0.12, Helmiro's 10000 Hz, Zorvida's 18000 Hz, frequencies of ids 31, 32, 34, 35 and 38 to 40):
// those products' default renders changed, and Drestan's moved render too.
// Marvisk's warmth smoother keeps its corner in hertz, far above the audio band, instead of a fixed step per sample.
// The colour DC blockers (ids 21 to 29) sit at 5 Hz at every rate instead of a fixed pole of 0.995 (38 Hz at 48 kHz).
// Tovrel's reduction never falls more than 3 dB short of its static curve for the held input peak, and its attack
// step is at most 1 / ratio per frame: transients no longer pass at full drive.
// The plate's and the springs' decay gains (ids 32, 33) count the delay their in-loop all-passes hold, so they no
// longer ring on longer than "decay". An instrument voice re-struck or stolen while it sounds fades its last output
// out over 10 ms instead of dropping to 0 in one sample: the MIDI part steals voices and re-strikes the monophonic
// ones (ids 55 to 59, 61, 62, and Yelvard's moved render, whose long release makes it steal).
// The colour waveshaper (ids 21 to 29, 52, 54) oversamples through linear-phase half-bands instead of linear
// interpolation and two one-poles: the top octave stays (it lost 3 to 11 dB at 10 to 20 kHz), far fewer harmonics
// fold back, and the wet and dry signals of ids 22, 24 to 29, 52 and 54 arrive 21 frames late, as they report.
// Varnisk (id 57) takes its operators' sines in float: its voices stay within -100 dB of full scale of the exact
// FM graph (VarniskOperators.StayWithin100DbOfTheExactGraph), the last bits of its render changed.
// The tanh curves of ids 21 to 25, 28, 52 and 54 use a rational tanh, within 6 units in the last place and
// 3.3e-7 of tanh (its own test and each curve's test against its exact transfer function bound it).
// Wendrask's ladder takes its tanh from a rational function in double (within 4e-7) instead of the float tanh and
// sums its stages in an order that shortens the feedback chain: its output stays 90 dB or more below the exact
// ladder's peak (LadderFilterTest), and its last bits changed. They changed again when the ladder's chain was
// shortened: rationals with a short denominator (within 1e-7 of tanh and tanh(tanh)), each stage's share added in
// one multiply-add, the rational's limit chosen by a mask beside the chain and the feedback taken from the last
// stages' outputs; the output now stays 106 dB or more below the exact ladder's peak.
// clang-format off
constexpr Golden golden[] = {
    { 2, 0x3e479c27bd334325ull, 0x3836eb21fae7d552ull },
    { 3, 0x54eb548964f9667cull, 0x5095c348f46972d3ull },
    { 4, 0x2b167a1ddfcb3900ull, 0x3fbfef4608c71e6bull },
    { 5, 0xa3efe9d2c950ec6eull, 0xdcc78312c95ef4e7ull },
    { 6, 0x098e8619346c60f7ull, 0x6c8beb525f534e9cull },
    { 7, 0x2fdcdbc74c9c0b23ull, 0x229d1f21d0da842cull },
    { 8, 0x77079ebf85925d8eull, 0x54d93f079e7df654ull },
    { 9, 0x8b4873cc1c6d3779ull, 0x17c2193d40bf342eull },
    { 10, 0xb44fbf21e0115c6bull, 0x6b1f7a8848a4b6bcull },
    { 11, 0x229d1f21d0da842cull, 0xe1c4af5c5cd5706full },
    { 12, 0xad29bad7a7d5e60bull, 0x37e97dcb8c434f48ull },
    { 13, 0x229d1f21d0da842cull, 0xcdd69b01d43bb900ull },
    { 14, 0x9d9f5e76e2e7919full, 0x199822b91755cd4dull },
    { 15, 0x229d1f21d0da842cull, 0x517cbf978c95e2f0ull },
    { 16, 0x229d1f21d0da842cull, 0x572686231c354f8bull },
    { 17, 0x2303c6f733ab1436ull, 0xcd23d88bab609751ull },
    { 18, 0x3ad600fcebd40114ull, 0x4970d13c33d82eacull },
    { 19, 0x5de6aa1608cc2adaull, 0x5edd8c7ece146c42ull },
    { 20, 0x4d92db60e6746befull, 0x679c1bc6c91c70ffull },
    { 21, 0x8501c7e1622dfadaull, 0xa00567d4ebbd502full },
    { 22, 0x0c7feca598ee77feull, 0x78adbdd1f420eb89ull },
    { 23, 0x8d9243e2b48af610ull, 0xba4cb68545ae3fb7ull },
    { 24, 0x7da69436197e3213ull, 0xbcaac3cd390b667cull },
    { 25, 0x744197460d2c3350ull, 0x50559c7018f8470dull },
    { 26, 0x3eac28ba72061cf0ull, 0x5cfd8f3c88892165ull },
    { 27, 0xa93610bf8a91781eull, 0xc97861decab5cf5full },
    { 28, 0x6802f3bfce2bfdafull, 0x10612154206cd6deull },
    { 29, 0xf5345ae0d5d15559ull, 0x2a7c96a15a6c3b6dull },
    { 30, 0x79cec142b4773492ull, 0x414303444c9bc640ull },
    { 31, 0x244cd5e140b1d54dull, 0xac4a60392b1efab3ull },
    { 32, 0xb7896c16bc25f922ull, 0x37976858709efb16ull },
    { 33, 0x0c695fd672e3f873ull, 0x4404b3d224245538ull },
    { 34, 0xec29dfd12ec48d79ull, 0xece620c86238a5f3ull },
    { 35, 0x26af49a7bdc3fb2aull, 0x2f3a6ecacf02c07cull },
    { 36, 0x90e26de10b14dfa6ull, 0xaa76226d302bf081ull },
    { 37, 0xe4e5d3625e67e6b9ull, 0x88b28aa2d659b455ull },
    { 38, 0x0c9d94545bdb6e3eull, 0x0ee60810edf17d1full },
    { 39, 0x49ff2eae3dd9210cull, 0x214b0bc0168bd0ccull },
    { 40, 0x995abd2bc25d4b08ull, 0xec477ddf53e300afull },
    { 41, 0x866108c260924fa2ull, 0xad9271c0d49854c7ull },
    { 42, 0xa1ddaa8d9fe2bdcaull, 0x1e5d567923693b28ull },
    { 43, 0xce1435125465f5e9ull, 0xeaacd3fef1ac5a52ull },
    { 44, 0xef36c07c93aea28eull, 0x02655fff45c57bd3ull },
    { 45, 0xea576593556c796eull, 0x65ba6acf523d9c61ull },
    { 46, 0x92c695062492788cull, 0x9ce6c4668a5d517eull },
    { 47, 0x1d21e4d4da759108ull, 0x7ee3798f0b4784b4ull },
    { 48, 0x45ae8156d3cff5bcull, 0x297d93f895e6636full },
    { 49, 0x51e98b1513499339ull, 0x98175729ddf4384bull },
    { 50, 0x57707b237b5f7c9dull, 0x2380afbcd1183f4dull },
    { 51, 0xfd54c8bb5efd0dbaull, 0xe96be4c0dafdb98cull },
    { 52, 0x729988fc8e963f0aull, 0x12f5a74640eb6960ull },
    { 53, 0x480e5a7c31fe175aull, 0x34587c436bf080c9ull },
    { 54, 0xa7e5f5f21a24752dull, 0x886c0056012e56c2ull },
    { 55, 0x43ab413541684831ull, 0x2cf24f9188db02c9ull },
    { 56, 0x1be7eee6387847e5ull, 0xf74928fe0065daddull },
    { 57, 0x8e43052bc6b84d3dull, 0xd2d92bf65f7c1f81ull },
    { 58, 0x115f9563b06c0ea1ull, 0xc0049c1c69d594b5ull },
    { 59, 0xf79276d6831eee78ull, 0x17b452065589724full },
    { 60, 0xce329fa6a574fc50ull, 0x1e570a7afa8cbbe6ull },
    { 61, 0x2918e07ba755a319ull, 0x5e3a8a124124281dull },
    { 62, 0xddf0f07344c2939dull, 0xd3fbbc866e364dc1ull },
};
// clang-format on

std::string row(std::int32_t catalogId, std::uint64_t defaults, std::uint64_t moved)
{
    char text[80];
    std::snprintf(text, sizeof text, "{ %d, 0x%016llxull, 0x%016llxull },", catalogId,
                  static_cast<unsigned long long>(defaults), static_cast<unsigned long long>(moved));
    return text;
}

TEST(GoldenRender, EveryProductSoundsAsItDid)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the hashes were taken on x86-64";
#else
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "the hashes were taken where the fused loops run";
    const juce::ScopedJuceInitialiser_GUI juce; // parameter changes notify through the message manager
    for (std::int32_t id = 2; id <= 62; ++id)
    {
        const std::uint64_t defaults = render(id, Setting::defaults);
        const std::uint64_t moved = render(id, Setting::moved);
        const auto* g =
            std::find_if(std::begin(golden), std::end(golden), [id](const Golden& r) { return r.catalogId == id; });
        EXPECT_TRUE(g != std::end(golden) && defaults == g->defaults && moved == g->moved)
            << "catalog id " << id << " sounds different; its row now reads " << row(id, defaults, moved);
    }
#endif
}
} // namespace
} // namespace halvo::testing
