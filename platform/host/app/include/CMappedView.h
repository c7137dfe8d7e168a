// Owns one view of a file mapping.
#pragma once

#include "UniqueHandle.h"
