// Owns one menu handle; destroys it with the object.
#pragma once

#include "UniqueHandle.h"

class CMenuHandle : public CUniqueHandle<MenuTraits> {
public:
    HMENU GetSubMenu(int position) const
    {
        return IsValid() ? ::GetSubMenu(Get(), position) : nullptr;
    }
};
