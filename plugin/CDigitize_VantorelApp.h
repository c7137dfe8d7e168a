// Application object of the plug-in library.
#pragma once

#include "UiApp.h"

class CDigitize_VantorelApp : public CUiApp {
public:
    BOOL InitInstance() override;
};
