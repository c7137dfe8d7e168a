// Makes the library's own resources current for the lifetime of the scope and
// restores the previous resource module on every way out.
#pragma once

#include "UiModuleState.h"

class CUiResourceScope {
public:
    CUiResourceScope();
    ~CUiResourceScope();

private:
    CUiResourceScope(const CUiResourceScope&) = delete;
    CUiResourceScope& operator=(const CUiResourceScope&) = delete;

    HINSTANCE m_hPrevious;
};
