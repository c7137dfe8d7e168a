// Owns one memory device context, compatible with the screen or with the
// context given.
#pragma once

#include "UniqueHandle.h"

class CMemoryDC : public CUniqueHandle<MemoryDCTraits> {
public:
    explicit CMemoryDC(HDC compatible = nullptr) : CUniqueHandle(CreateCompatibleDC(compatible)) {}
};
