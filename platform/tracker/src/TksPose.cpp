/*
 * Converts between float samples and double poses, and moves poses between frames as rigid
 * transforms.
 */
#include "TksMotionSource.h"
#include "TksPose.h"

TksPose TksPoseOf(const TksSample& sample)
{
    TksPose p;
    for (int i = 0; i < 3; ++i)
        p.pos[i] = sample.pos[i];
    p.rot = TksRotationFromAngles(sample.ori);
    return p;
}

void TksPoseToSample(const TksPose& pose, TksSample* sample)
{
    for (int i = 0; i < 3; ++i)
        sample->pos[i] = static_cast<float>(pose.pos[i]);
    sample->sty = 0;
    TksRotationToAngles(pose.rot, sample->ori);
}

TksPose TksPoseCompose(const TksPose& outer, const TksPose& inner)
{
    TksPose p;
    // The position is outer.rot * inner.pos + outer.pos; the turn is outer.rot * inner.rot.
    TksRotationApply(outer.rot, inner.pos, p.pos);
    for (int i = 0; i < 3; ++i)
        p.pos[i] += outer.pos[i];
    p.rot = TksRotationCompose(outer.rot, inner.rot);
    return p;
}

TksPose TksPoseRelative(const TksPose& outer, const TksPose& inner)
{
    // Undoes TksPoseCompose: the transposed rotation takes the offset back into outer's frame, so
    // composing outer with the result gives inner again.
    const TksRotation back = TksRotationInverse(outer.rot);
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = inner.pos[i] - outer.pos[i];
    TksPose p;
    TksRotationApply(back, d, p.pos);
    p.rot = TksRotationCompose(back, inner.rot);
    return p;
}
