// Device object of the tracker library (TKSU.dll). This build drives a
// simulated device whose behaviour a scenario sets (see TksSim.h).
#pragma once

#include <new>

#include "CTKSmdat.h"

class TksDevice;

class TKSU_API CTKSdev {
public:
    CTKSdev();
    virtual ~CTKSdev();

    // Allocation goes through the library so that a scenario can make it fail.
    // The throwing form is inline so that it throws in the caller's module: an
    // exception cannot pass between modules that each link the runtime
    // statically.
    static void* operator new(size_t size)
    {
        void* p = operator new(size, std::nothrow);
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;

    eQxCommType DiscoverCnx(int mode);
    eQxTrackerType TrackerType();
    int GetFrameRate(eQxFrameRate& rate);
    int WhoAmI(const char*& text);
    int GetSHemisphere(int station, float vector[3]);
    int SetSHemisphere(int station, const float vector[3]);
    int SetStationMap(unsigned long map);
    int SetMetric(int metric);
    int SetSDataList(int station, const CTKSmdat& list);
    int SetSStylusMode(int station, eQxStylusMode mode);
    int StartPipeExport(const wchar_t* pipeName);
    int StartContPno(HWND notify);
    int StopContPno();
    int Disconnect();
    eQxErrCode GetLastResult();
    const wchar_t* GetLastResultStr();

private:
    CTKSdev(const CTKSdev&) = delete;
    CTKSdev& operator=(const CTKSdev&) = delete;

    TksDevice* m_pDevice;
};
