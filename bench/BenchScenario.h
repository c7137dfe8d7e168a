// The simulated tracker's scenario for one measurement: a stylus moving
// without ever pressing its button, so the reader writes no traces.
#pragma once

// pipeBufferBytes 0 keeps the tracker's default buffer.
void UseBenchScenario(double framesPerSecond, int frames, unsigned long pipeBufferBytes = 0);

// The pipe every reader of the benchmark opens.
extern const wchar_t kBenchPipe[];

// Our own modules, comma-separated: calls between them are not trips into
// the system.
extern const char kOurLibraries[];
