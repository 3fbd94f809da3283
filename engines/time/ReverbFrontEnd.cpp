#include "ReverbFrontEnd.h"

#include "TimeEngine.h"
#include "TimeProducts.h"

#include <algorithm>

namespace duzazederu
{
using namespace timeproducts;
using namespace timeprimitives;

namespace
{
// Pre-delays shorter than this pass the input straight through.
constexpr float shortestPredelay = 0.001f;
constexpr float fixedSize = 1.0f;
constexpr float fixedDiffusion = 0.65f;
} // namespace

// Fields in role order: decay, damping, predelay, size, diffusion, width.
ReverbRoles reverbRoles(std::int32_t catalogId, const float* p) noexcept
{
    switch (catalogId)
    {
        case aldruneId: // size, decay, predelay, damping, diffusion, width
            return { p[1], p[3], p[2], p[0], p[4], p[5] };
        case breviskId: // decay, diffusion, predelay, damping, modulation, width
            return { p[0], p[3], p[2], fixedSize, p[1], p[5] };
        case corvaneId: // tension, decay, tone, dispersion, drive, width
            return { p[1], p[2], 0.0f, fixedSize, fixedDiffusion, p[5] };
        case delvaroId: // size, earlylate, damping, decay, predelay, width
            return { p[3], p[2], p[4], p[0], fixedDiffusion, p[5] };
        case estrovaId: // size, decay, modulation, width, damping, predelay
            return { p[1], p[4], p[5], p[0], fixedDiffusion, p[3] };
        default: // kolvinaId: shift, decay, feedback, damping, size, width
            return { p[1], p[3], 0.0f, p[4], fixedDiffusion, p[5] };
    }
}

// Pre-delay on the main pair (read before the write) and the frame's damping coefficient, then the
// product's network, whose late pair leaves through the width stage. The networks that move their reads
// advance the 0.19 Hz LFO themselves.
StereoPair TimeEngine::reverb(const float* p, float inL, float inR) noexcept
{
    const ReverbRoles roles = reverbRoles(catalogId, p);

    StereoPair preDelayed { inL, inR };
    if (roles.predelay >= shortestPredelay)
    {
        const double delay = std::max(1.0, millisecondsToSamples(roles.predelay, rate));
        preDelayed = { mainLines[0].read(delay), mainLines[1].read(delay) };
    }
    mainLines[0].write(inL);
    mainLines[1].write(inR);

    const ReverbInput in { roles, dampingCoefficientFor(roles.damping), preDelayed.left, preDelayed.right };

    StereoPair late {};
    switch (catalogId)
    {
        case aldruneId:
            late = aldrune(in);
            break;
        case breviskId:
            late = brevisk(p, in);
            break;
        case corvaneId:
            late = corvane(p, in);
            break;
        case delvaroId:
            late = delvaro(p, in);
            break;
        case estrovaId:
            late = estrova(p, in);
            break;
        default:
            late = kolvina(p, in);
            break;
    }
    return widen(late.left, late.right, roles.width);
}
} // namespace duzazederu
