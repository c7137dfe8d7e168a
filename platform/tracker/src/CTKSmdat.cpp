/*
 * A fixed-capacity list of motion-data items. Append fills it up to MaxItems and then refuses,
 * Empty resets only the count, and Item gives TKS_MD_NONE for any index outside the filled range.
 */
#include "CTKSmdat.h"

CTKSmdat::CTKSmdat() : m_nCount(0)
{
    for (int i = 0; i < MaxItems; ++i)
        m_items[i] = TKS_MD_NONE;
}

CTKSmdat::~CTKSmdat()
{
}

void CTKSmdat::Empty()
{
    m_nCount = 0;
}

bool CTKSmdat::Append(eTKSMotionData item)
{
    if (m_nCount >= MaxItems)
        return false;
    m_items[m_nCount++] = item;
    return true;
}

int CTKSmdat::Count() const
{
    return m_nCount;
}

eTKSMotionData CTKSmdat::Item(int index) const
{
    if (index < 0 || index >= m_nCount)
        return TKS_MD_NONE;
    return m_items[index];
}
