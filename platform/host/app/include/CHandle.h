// Owns one kernel object handle (event, thread, mapping, mutex, file).
#pragma once

#include "UniqueHandle.h"

using CHandle = CKernelHandle;
