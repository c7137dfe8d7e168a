// State and behaviour of one simulated device behind a CTKSdev object.
// Only the host's thread calls it; the device thread it starts reaches only
// the pipe writer, the sequence counter and the metric flag.
#pragma once

#include <string>

#include "CTKSmdat.h"
#include "TksPipeWriter.h"
#include "TksSim.h"
#include "TksStreamThread.h"

// Codes of this library's own failures.
enum : unsigned long {
    TKS_ERR_NOT_CONNECTED = QX_ERR_NOT_CONNECTED,
    TKS_ERR_BAD_ARGUMENT = 0x20000003,
    TKS_ERR_PIPE = 0x20000004,
    TKS_ERR_STREAM = 0x20000005,
    TKS_ERR_MOTION_FILE = 0x20000006,
    TKS_ERR_STATION_ABSENT = QX_ERR_STATION_NOT_CONNECTED,
};

class TksDevice {
public:
    TksDevice();
    ~TksDevice();

    // Decides whether a call goes ahead: an injected failure or a missing
    // connection ends it, with the last result set; otherwise the last
    // result is cleared.
    bool Admit(TksSimCall call, bool needsConnection);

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

    eQxErrCode LastResult() const { return m_lastCode; }
    const wchar_t* LastResultText() const { return m_lastText.c_str(); }

private:
    TksDevice(const TksDevice&) = delete;
    TksDevice& operator=(const TksDevice&) = delete;

    int Fail(unsigned long code, const std::wstring& text);
    bool CheckStation(int station);
    bool CheckStationMap(unsigned long map);
    int FailAbsentStation(int station);
    bool StartSensors(const TksSimScenario& s, TksSensorSource* source);

    bool m_bConnected;
    float m_hemisphere[TKSSIM_STATIONS][3];
    unsigned long m_stationMap;
    volatile LONG m_metric;
    eTKSMotionData m_dataList[TKSSIM_STATIONS][CTKSmdat::MaxItems];
    int m_dataCount[TKSSIM_STATIONS];
    eQxStylusMode m_stylusMode[TKSSIM_STATIONS];
    char m_whoAmI[256];
    DWORD m_sequence;
    TksLoss m_loss;            // set by the device thread when the device goes
    int m_nLosses = 0;         // losses the device came back from

    eQxErrCode m_lastCode;
    std::wstring m_lastText;

    TksPipeWriter m_pipe;
    TksStreamThread m_stream;
};
