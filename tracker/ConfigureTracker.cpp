#include "CDigitize_VantorelPlugIn.h"
#include "FrameFactor.h"
#include "MotionFrame.h"

bool CDigitize_VantorelPlugIn::ConfigureTracker()
{
    if (!m_pTracker)
        return false;
    CTKSdev& tracker = *m_pTracker;

    // The order of the list is the order of the items in every frame.
    CTKSmdat list;
    list.Empty();
    list.Append(TKS_MD_POSITION);
    list.Append(TKS_MD_STYLUS);
    list.Append(TKS_MD_ORIENTATION);

    m_nFrameSize = sizeof(MotionFrame);

    const eQxTrackerType type = tracker.TrackerType();
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    if (!tracker.GetFrameRate(rate))
        return false;
    if (!tracker.WhoAmI(m_pszWhoAmI))
        return false;

    if (m_bHemisphereLoaded) {
        if (!tracker.SetSHemisphere(1, m_fHemisphere))
            return false;
    } else {
        if (!tracker.GetSHemisphere(1, m_fHemisphere))
            return false;
    }

    if (!tracker.SetStationMap(1))
        return false;
    if (!tracker.SetMetric(0))
        return false;
    if (!tracker.SetSDataList(1, list))
        return false;
    if (!tracker.SetSStylusMode(1, QX_STYLUS_MOUSE))
        return false;
    if (!tracker.StartPipeExport(kMotionPipeName))
        return false;
    if (!tracker.StartContPno(nullptr))
        return false;

    m_nFrameDivisor = FrameFactor(rate, type);
    m_nFrameCounter = 0;
    return true;
}
