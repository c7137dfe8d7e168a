/*
 * Defines the profile interface's virtual destructor inside the SDK library.
 */
#include "CRhinoProfileContext.h"

CRhinoProfileContext::~CRhinoProfileContext() {}
