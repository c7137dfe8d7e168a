// Owns one menu handle; destroys it with the object.
#pragma once

#include <windows.h>

class CMenuHandle {
public:
    CMenuHandle() : m_hMenu(nullptr) {}
    ~CMenuHandle() { DestroyMenu(); }

    // False when there is nothing to attach.
    bool Attach(HMENU menu)
    {
        DestroyMenu();
        m_hMenu = menu;
        return m_hMenu != nullptr;
    }
    void DestroyMenu()
    {
        if (m_hMenu)
            ::DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
    }
    HMENU GetSubMenu(int position) const
    {
        return m_hMenu ? ::GetSubMenu(m_hMenu, position) : nullptr;
    }
    operator HMENU() const { return m_hMenu; }

private:
    CMenuHandle(const CMenuHandle&) = delete;
    CMenuHandle& operator=(const CMenuHandle&) = delete;

    HMENU m_hMenu;
};
