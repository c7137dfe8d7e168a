// The exported device object: records each call, lets the scenario fail it,
// and hands the work to TksDevice.
#include <stdlib.h>

#include <string>

#include "CTKSdev.h"
#include "TksCallLog.h"
#include "TksDevice.h"
#include "TksScenario.h"
#include "TksStats.h"
#include "TksText.h"

namespace {
// The text that GetLastResultStr returns when the constructor could not allocate a TksDevice.
const wchar_t kNoDevice[] = L"Device object incomplete: out of memory";

// Reads the current scenario and reports whether it injects a failure into allocation.
bool AllocationFails()
{
    TksSimScenario s;
    TksScenarioCurrent(&s);
    return s.failCall == TKSSIM_CALL_Allocation;
}
}

// When the scenario fails allocation, a host's new (std::nothrow) CTKSdev gets nullptr, just as it
// would from real memory exhaustion. Otherwise the memory comes from malloc.
void* CTKSdev::operator new(size_t size, const std::nothrow_t&) noexcept
{
    if (AllocationFails())
        return nullptr;
    return malloc(size);
}

// Memory from the malloc in the nothrow new goes back through free.
void CTKSdev::operator delete(void* p) noexcept
{
    free(p);
}

// If this nothrow allocation fails, m_pDevice stays null. Each method below then checks for null
// and returns its failure value rather than forwarding.
CTKSdev::CTKSdev() : m_pDevice(new (std::nothrow) TksDevice)
{
    TksCallLogAppend("CTKSdev()");
}

// The call is logged before the delete. Deleting the TksDevice runs its Disconnect, which stops
// the stream and closes the pipe; deleting null does nothing.
CTKSdev::~CTKSdev()
{
    TksCallLogAppend("~CTKSdev()");
    delete m_pDevice;
}

// The discovery is counted in the shared stats before the null check, so attempts on an incomplete
// object count too. Admit gets false because discovery is the call that makes the connection, so
// only an injected failure can stop it.
eQxCommType CTKSdev::DiscoverCnx(int mode)
{
    TksCallLogAppend("DiscoverCnx(%d)", mode);
    ::InterlockedIncrement(&TksStats().discoveries);
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_DiscoverCnx, false))
        return QX_COMM_NONE_FOUND;
    return m_pDevice->DiscoverCnx(mode);
}

// Like the calls below it, this one passes true to Admit. Before DiscoverCnx succeeds it therefore
// fails with not-connected and returns its failure value: QX_TRACKER_UNKNOWN here, and 0 for the
// int calls.
eQxTrackerType CTKSdev::TrackerType()
{
    TksCallLogAppend("TrackerType()");
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_TrackerType, true))
        return QX_TRACKER_UNKNOWN;
    return m_pDevice->TrackerType();
}

int CTKSdev::GetFrameRate(eQxFrameRate& rate)
{
    TksCallLogAppend("GetFrameRate()");
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_GetFrameRate, true))
        return 0;
    return m_pDevice->GetFrameRate(rate);
}

int CTKSdev::WhoAmI(const char*& text)
{
    TksCallLogAppend("WhoAmI()");
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_WhoAmI, true))
        return 0;
    return m_pDevice->WhoAmI(text);
}

int CTKSdev::GetSHemisphere(int station, float vector[3])
{
    TksCallLogAppend("GetSHemisphere(%d)", station);
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_GetSHemisphere, true))
        return 0;
    return m_pDevice->GetSHemisphere(station, vector);
}

int CTKSdev::SetSHemisphere(int station, const float vector[3])
{
    // A null vector is logged as "null" and not read. TksDevice then rejects it as a bad argument.
    if (vector != nullptr)
        TksCallLogAppend("SetSHemisphere(%d, %g, %g, %g)", station, vector[0], vector[1], vector[2]);
    else
        TksCallLogAppend("SetSHemisphere(%d, null)", station);
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_SetSHemisphere, true))
        return 0;
    return m_pDevice->SetSHemisphere(station, vector);
}

int CTKSdev::SetStationMap(unsigned long map)
{
    TksCallLogAppend("SetStationMap(%lu)", map);
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_SetStationMap, true))
        return 0;
    return m_pDevice->SetStationMap(map);
}

int CTKSdev::SetMetric(int metric)
{
    TksCallLogAppend("SetMetric(%d)", metric);
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_SetMetric, true))
        return 0;
    return m_pDevice->SetMetric(metric);
}

int CTKSdev::SetSDataList(int station, const CTKSmdat& list)
{
    // The items are joined by single spaces. For example, items 3 and 5 on station 1 log
    // "SetSDataList(1, 3 5)", and an empty list logs "SetSDataList(1, )".
    std::string items;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0)
            items += ' ';
        items += std::to_string(static_cast<int>(list.Item(i)));
    }
    TksCallLogAppend("SetSDataList(%d, %s)", station, items.c_str());
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_SetSDataList, true))
        return 0;
    return m_pDevice->SetSDataList(station, list);
}

int CTKSdev::SetSStylusMode(int station, eQxStylusMode mode)
{
    TksCallLogAppend("SetSStylusMode(%d, %d)", station, static_cast<int>(mode));
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_SetSStylusMode, true))
        return 0;
    return m_pDevice->SetSStylusMode(station, mode);
}

int CTKSdev::StartPipeExport(const wchar_t* pipeName)
{
    // The wide pipe name is narrowed with TksNarrow because the call log holds narrow text.
    TksCallLogAppend("StartPipeExport(%s)", pipeName != nullptr ? TksNarrow(pipeName).c_str() : "null");
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_StartPipeExport, true))
        return 0;
    return m_pDevice->StartPipeExport(pipeName);
}

int CTKSdev::StartContPno(HWND notify)
{
    TksCallLogAppend("StartContPno(%lx)", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(notify)));
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_StartContPno, true))
        return 0;
    return m_pDevice->StartContPno(notify);
}

int CTKSdev::StopContPno()
{
    TksCallLogAppend("StopContPno()");
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_StopContPno, true))
        return 0;
    return m_pDevice->StopContPno();
}

// An injected Disconnect failure still returns 0 with the last result set. Only a missing
// TksDevice turns a refused admission into 1.
int CTKSdev::Disconnect()
{
    TksCallLogAppend("Disconnect()");
    // Disconnecting what is not connected succeeds, so that the repeated
    // Disconnect at destruction is harmless.
    if (m_pDevice == nullptr || !m_pDevice->Admit(TKSSIM_CALL_Disconnect, false))
        return m_pDevice == nullptr ? 1 : 0;
    return m_pDevice->Disconnect();
}

// Neither result getter goes through Admit, so reading the result never clears it. With no
// TksDevice, GetLastResult reports QX_ERR_FAILED.
eQxErrCode CTKSdev::GetLastResult()
{
    TksCallLogAppend("GetLastResult()");
    return m_pDevice != nullptr ? m_pDevice->LastResult() : QX_ERR_FAILED;
}

const wchar_t* CTKSdev::GetLastResultStr()
{
    TksCallLogAppend("GetLastResultStr()");
    // The pointer refers to TksDevice's m_lastText, so it is valid only until a later call changes
    // the last result.
    return m_pDevice != nullptr ? m_pDevice->LastResultText() : kNoDevice;
}
