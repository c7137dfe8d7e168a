#include "CDigitize_VantorelPlugIn.h"
#include "FrameFactor.h"
#include "MotionFrame.h"
#include "QxDebug.h"

bool CDigitize_VantorelPlugIn::ConfigureTracker(bool applyHemisphere)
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

    // A stored hemisphere that the tracker refuses must not fail the load:
    // the user could then never reach the command that changes it. The
    // tracker's own is taken instead, as with an empty profile, and the next
    // profile save stores that one.
    bool adoptTrackers = !applyHemisphere;
    if (applyHemisphere && !tracker.SetSHemisphere(1, m_fHemisphere)) {
        QxDebug::QXDOUT0("ConfigureTracker: stored hemisphere %f %f %f refused (%ls); "
                         "the tracker's own is used\r\n",
                         m_fHemisphere[0], m_fHemisphere[1], m_fHemisphere[2],
                         tracker.GetLastResultStr());
        adoptTrackers = true;
    }
    if (adoptTrackers && !tracker.GetSHemisphere(1, m_fHemisphere))
        return false;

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
