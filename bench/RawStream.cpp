/*
 * Runs the reference stream against the simulated tracker directly. Start connects, optionally
 * maps station 2 with the plug-in's data lists, exports the pipe, starts the raw reader on it and
 * only then starts the continuous stream. The stream counts as running only when every step has
 * succeeded, and StopDevice acts only then. Finish, which the destructor also runs, waits for the
 * reader before stopping the device.
 */
#include "RawStream.h"

#include <stdio.h>

#include "BenchScenario.h"

RawStream::~RawStream()
{
    Finish();
}

bool RawStream::Start(size_t frames, bool readerSuspended, int framesPerRead, bool withReference)
{
    if (m_device.DiscoverCnx(1) == QX_COMM_NONE_FOUND || !m_device.SetMetric(0)) {
        fprintf(stderr, "bench: the tracker would not connect\n");
        return false;
    }
    // The tracker sends station 2 only to a client that put it in the map;
    // the data lists are those the plug-in sets, which leave the layout as it is.
    if (withReference) {
        CTKSmdat list;
        list.Empty();
        list.Append(TKS_MD_POSITION);
        list.Append(TKS_MD_STYLUS);
        list.Append(TKS_MD_ORIENTATION);
        if (!m_device.SetStationMap(3) || !m_device.SetSDataList(1, list) || !m_device.SetSDataList(2, list)) {
            fwprintf(stderr, L"bench: the tracker refused station 2: %ls\n", m_device.GetLastResultStr());
            return false;
        }
    }
    if (!m_device.StartPipeExport(kBenchPipe)) {
        fprintf(stderr, "bench: the tracker would not export its pipe\n");
        return false;
    }
    const DWORD frameBytes = withReference ? RawPipeReader::kReferencedFrameBytes : RawPipeReader::kFrameBytes;
    // The reader opens the pipe inside its Start, before the stream begins, and stops after 1000
    // ms without a frame.
    if (!m_reader.Start(kBenchPipe, frames, 1000, readerSuspended, framesPerRead, frameBytes) ||
        !m_device.StartContPno(nullptr)) {
        fprintf(stderr, "bench: the raw reader could not start\n");
        return false;
    }
    m_streaming = true;
    return true;
}

void RawStream::StopDevice()
{
    if (!m_streaming)
        return;
    m_device.StopContPno();
    m_device.Disconnect();
    m_streaming = false;
}

const std::vector<RawRead>& RawStream::Finish()
{
    const std::vector<RawRead>& reads = m_reader.Finish();
    StopDevice();
    return reads;
}
