// Base of a digitizer plug-in: it feeds the host rays with button flags.
#pragma once

#include "CRhinoPlugIn.h"
#include "ON_3dRay.h"

class HOSTSDK_API CRhinoDigitizerPlugIn : public CRhinoPlugIn {
public:
    CRhinoDigitizerPlugIn();
    ~CRhinoDigitizerPlugIn() override;

    int PlugInType() const override;

    virtual void SetDigitizerEnabled(bool enable) = 0;
    // Host unit-system code of the rays (8: inches).
    virtual int UnitSystem() const = 0;
    virtual double PointTolerance() const = 0;

    // Hands one ray to the host; callable from any thread.
    void SendRay(ON_3dRay ray, unsigned int flags);
};
