#include "TksPose.h"
#include "TksSensorSource.h"

TksSensorSource::TksSensorSource() : m_hasReference(false), m_stylusInReference(false)
{
}

void TksSensorSource::UseReference(const TksReferenceMotion& motion, bool stylusInReference)
{
    m_hasReference = true;
    m_stylusInReference = stylusInReference;
    m_reference = motion;
}

bool TksSensorSource::Next(TksSensorFrame* read, TksSensorFrame* truth)
{
    TksSample path, unused;
    if (!m_path.Next(&unused, &path))
        return false;
    TksSensorFrame t = {};
    t.stylus = path;
    t.hasReference = m_hasReference;
    if (m_hasReference) {
        const TksPose reference = m_reference.Next();
        TksPoseToSample(reference, &t.reference);
        // A path in the tracker's frame is written as it is, so that adding
        // the reference changes no stylus value.
        const TksPose stylus = m_stylusInReference
                                   ? TksPoseCompose(reference, TksPoseOf(path))
                                   : TksPoseOf(path);
        if (m_stylusInReference)
            TksPoseToSample(stylus, &t.stylus);
        TksPoseToSample(TksPoseRelative(reference, stylus), &t.stylusInReference);
        t.stylus.sty = path.sty;
        t.stylusInReference.sty = path.sty;
    }
    *truth = t;
    // Station 1's draws come before station 2's, and a frame without the
    // reference draws exactly what it always did.
    *read = t;
    m_noise.Apply(&read->stylus);
    if (m_hasReference)
        m_noise.Apply(&read->reference);
    return true;
}
