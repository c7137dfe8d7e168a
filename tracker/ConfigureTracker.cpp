#include "ConfigureTracker.h"

#include "FrameFactor.h"
#include "MotionFrame.h"
#include "QxDebug.h"

bool ConfigureTrackerStream(CTKSdev& tracker, bool applyHemisphere,
                            const TrackerConfigurationFields& fields)
{
    // The order of the list is the order of the items in every frame.
    CTKSmdat list;
    list.Empty();
    list.Append(TKS_MD_POSITION);
    list.Append(TKS_MD_STYLUS);
    list.Append(TKS_MD_ORIENTATION);

    fields.frameSize = sizeof(MotionFrame);

    const eQxTrackerType type = tracker.TrackerType();
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    if (!tracker.GetFrameRate(rate))
        return false;
    if (!tracker.WhoAmI(fields.whoAmI))
        return false;

    // A stored hemisphere that the tracker refuses must not fail the load:
    // the user could then never reach the command that changes it. The
    // tracker's own is taken instead, as with an empty profile, and the next
    // profile save stores that one.
    bool adoptTrackers = !applyHemisphere;
    if (applyHemisphere && !tracker.SetSHemisphere(1, fields.hemisphere)) {
        QxDebug::QXDOUT0("ConfigureTracker: stored hemisphere %f %f %f refused (%ls); "
                         "the tracker's own is used\r\n",
                         fields.hemisphere[0], fields.hemisphere[1], fields.hemisphere[2],
                         tracker.GetLastResultStr());
        adoptTrackers = true;
    }
    if (adoptTrackers && !tracker.GetSHemisphere(1, fields.hemisphere))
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

    fields.frameDivisor = FrameFactor(rate, type);
    fields.frameCounter = 0;
    return true;
}
