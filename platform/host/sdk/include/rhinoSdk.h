// Everything a plug-in uses of the host.
#pragma once

#include "CRhinoApp.h"
#include "CRhinoCommand.h"
#include "CRhinoDigitizerPlugIn.h"
#include "CRhinoPlugIn.h"
#include "CRhinoProfileContext.h"
#include "ON_3dRay.h"
#include "ON_Object.h"
#include "ON_wString.h"
