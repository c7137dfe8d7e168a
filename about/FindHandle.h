// Owns one file-search handle of FindFirstFileW; closes it with FindClose.
#pragma once

#include "UniqueHandle.h"
