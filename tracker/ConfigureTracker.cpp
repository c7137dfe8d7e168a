#include "ConfigureTracker.h"

#include "FrameFactor.h"
#include "MotionFrame.h"
#include "QxDebug.h"

namespace {

// Station maps are bit masks: bit 0 for station 1, bit 1 for station 2.
const unsigned long kMapStationOne = 1;
const unsigned long kMapStationsOneAndTwo = 3;
const int kReferenceStation = 2;

enum BothStations { bothConfigured, referenceRefused, configurationFailed };

// Stations 1 and 2 in the map, station 2 with station 1's hemisphere, and
// both with the list, in metric off. A refusal of the map or of a call for
// station 2 means the reference is not there; any other refusal fails the
// configuration as it would without a reference.
BothStations ConfigureBothStations(CTKSdev& tracker, const CTKSmdat& list,
                                   const float (&hemisphere)[3])
{
    if (!tracker.SetStationMap(kMapStationsOneAndTwo) ||
        !tracker.SetSHemisphere(kReferenceStation, hemisphere))
        return referenceRefused;
    if (!tracker.SetMetric(0) || !tracker.SetSDataList(1, list))
        return configurationFailed;
    if (!tracker.SetSDataList(kReferenceStation, list))
        return referenceRefused;
    return bothConfigured;
}

}  // namespace

bool ConfigureTrackerStream(CTKSdev& tracker, bool applyHemisphere, bool wantReference,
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

    fields.reference = ReferenceSensor::off;
    fields.referenceRefusal.clear();
    if (wantReference) {
        switch (ConfigureBothStations(tracker, list, fields.hemisphere)) {
        case bothConfigured:
            fields.reference = ReferenceSensor::inUse;
            break;
        case referenceRefused:
            fields.reference = ReferenceSensor::notFound;
            if (const wchar_t* words = tracker.GetLastResultStr())
                fields.referenceRefusal = words;
            break;
        case configurationFailed:
            return false;
        }
    }
    if (fields.reference != ReferenceSensor::inUse) {
        if (!tracker.SetStationMap(kMapStationOne))
            return false;
        if (!tracker.SetMetric(0))
            return false;
        if (!tracker.SetSDataList(1, list))
            return false;
    }
    if (!tracker.SetSStylusMode(1, QX_STYLUS_MOUSE))
        return false;
    if (fields.reference == ReferenceSensor::inUse)
        fields.frameSize = sizeof(ReferencedMotionFrame);
    if (!tracker.StartPipeExport(kMotionPipeName))
        return false;
    if (!tracker.StartContPno(nullptr))
        return false;

    fields.frameDivisor = FrameFactor(rate, type);
    fields.frameCounter = 0;
    return true;
}
