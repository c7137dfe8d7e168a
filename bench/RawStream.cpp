#include "RawStream.h"

#include <stdio.h>

#include "BenchScenario.h"

RawStream::~RawStream()
{
    Finish();
}

bool RawStream::Start(size_t frames, bool readerSuspended, int framesPerRead)
{
    if (m_device.DiscoverCnx(1) == QX_COMM_NONE_FOUND || !m_device.SetMetric(0) ||
        !m_device.StartPipeExport(kBenchPipe)) {
        fprintf(stderr, "bench: the tracker would not export its pipe\n");
        return false;
    }
    if (!m_reader.Start(kBenchPipe, frames, 1000, readerSuspended, framesPerRead) || !m_device.StartContPno(nullptr)) {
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
