#include "CRhinoDigitizerPlugIn.h"

#include "HostServices.h"
#include "ObjectTable.h"

CRhinoDigitizerPlugIn::CRhinoDigitizerPlugIn() {}

CRhinoDigitizerPlugIn::~CRhinoDigitizerPlugIn() {}

int CRhinoDigitizerPlugIn::PlugInType() const { return digitizer_plugin; }

// Runs on the plug-in's reader thread: hand over and return, nothing more.
void CRhinoDigitizerPlugIn::SendRay(ON_3dRay ray, unsigned int flags)
{
    if (IHostServices* services = HostSdkInternal::Services())
        services->OnRay(this, ray, flags);
}
