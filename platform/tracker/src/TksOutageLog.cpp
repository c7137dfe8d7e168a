#include <vector>

#include "TksHandle.h"
#include "TksOutageLog.h"

namespace {
TksCriticalSection g_lock;
std::vector<TksSimOutage> g_outages;
}

void TksOutageLogLost(LONGLONG lostQpc, LONGLONG backQpc)
{
    // The one allocation on the device thread: a loss is rare, and the
    // thread writes no frame after it.
    TksLock lock(g_lock);
    try {
        g_outages.push_back({lostQpc, backQpc, 0});
    } catch (...) {
        // A loss not kept is not counted either: the record stays true.
    }
}

void TksOutageLogFound(LONGLONG lostQpc, LONGLONG foundQpc)
{
    TksLock lock(g_lock);
    for (TksSimOutage& outage : g_outages) {
        if (outage.lostQpc == lostQpc && outage.foundQpc == 0)
            outage.foundQpc = foundQpc;
    }
}

BOOL TksOutageLogGet(LONG index, TksSimOutage* outage)
{
    TksLock lock(g_lock);
    if (outage == nullptr || index < 0 || static_cast<size_t>(index) >= g_outages.size())
        return FALSE;
    *outage = g_outages[static_cast<size_t>(index)];
    return TRUE;
}

LONG TksOutageLogCount()
{
    TksLock lock(g_lock);
    return static_cast<LONG>(g_outages.size());
}

void TksOutageLogClear()
{
    TksLock lock(g_lock);
    g_outages.clear();
}
