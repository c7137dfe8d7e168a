/*
 * Keeps the process-wide simulation scenario behind one lock. On first use it is filled from
 * defaults and, when TKSSIM_SCENARIO names a file, from that file; TksScenarioReplace can swap in
 * a whole new one. The same lock guards the counts of discoveries and of uses per call, which a
 * replace resets. A scenario file is key = value lines. Apply looks each key up in the
 * whole-number and decimal tables, then among the text, name and vector keys, and any unknown key
 * or bad value rejects the whole file.
 */
#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "TksHandle.h"
#include "TksScenario.h"
#include "TksText.h"
#include "TksTextFile.h"

namespace {

// Guards every global below; EnsureReady expects it to be held.
TksCriticalSection g_lock;
TksSimScenario g_scenario;
bool g_ready = false;
int g_discoveries = 0;
int g_uses[TKSSIM_CALL_COUNT];

// Indexed by call number: ParseName stores a name's position and TksSimCallName reads it back, so
// the order is that of the call numbers.
const char* const g_callNames[TKSSIM_CALL_COUNT] = {
    "None",
    "DiscoverCnx",
    "TrackerType",
    "GetFrameRate",
    "WhoAmI",
    "GetSHemisphere",
    "SetSHemisphere",
    "SetStationMap",
    "SetMetric",
    "SetSDataList",
    "SetSStylusMode",
    "StartPipeExport",
    "StartContPno",
    "StopContPno",
    "Disconnect",
    "Allocation",
};

// Strips only spaces, tabs and carriage returns, at both ends.
std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

bool ParseLong(const std::string& v, long lo, long hi, long* out)
{
    if (v.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 takes hex and octal too: "0x10" is 16 and "010" is 8. Overflow, trailing text or a
    // value outside [lo, hi] fails and leaves out alone.
    long n = strtol(v.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || n < lo || n > hi)
        return false;
    *out = n;
    return true;
}

bool ParseInt(const std::string& v, int lo, int hi, int* out)
{
    long n = 0;
    // The range is checked in long, so the narrowing below cannot lose bits within int bounds.
    if (!ParseLong(v, lo, hi, &n))
        return false;
    *out = static_cast<int>(n);
    return true;
}

bool ParseUnsigned(const std::string& v, unsigned long lo, unsigned long hi, unsigned long* out)
{
    // strtoul would accept "-1" and negate it into a huge value, so a sign is refused up front.
    if (v.empty() || v[0] == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long n = strtoul(v.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || n < lo || n > hi)
        return false;
    *out = n;
    return true;
}

bool ParseDouble(const std::string& v, double lo, double hi, double* out)
{
    if (v.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    double d = strtod(v.c_str(), &end);
    // The negated test also rejects NaN, which fails every comparison.
    if (errno != 0 || *end != '\0' || !(d >= lo && d <= hi))
        return false;
    *out = d;
    return true;
}

// Exactly N numbers.
template <size_t N>
bool ParseVector(const std::string& v, float (&out)[N])
{
    const char* p = v.c_str();
    float f[N];
    for (size_t i = 0; i < N; ++i) {
        char* end = nullptr;
        errno = 0;
        // strtod skips leading spaces, so "1 0 0" parses. A comma stops it, and end == p then
        // marks a missing number.
        double d = strtod(p, &end);
        if (end == p || errno != 0 || !isfinite(d))
            return false;
        f[i] = static_cast<float>(d);
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // Only spaces or tabs may follow the last number; out is written only on success.
    if (*p != '\0')
        return false;
    memcpy(out, f, sizeof(f));
    return true;
}

// A name out of a table, in any case; its index goes out.
template <size_t N>
bool ParseName(const std::string& v, const char* const (&names)[N], int* out)
{
    for (size_t i = 0; i < N; ++i) {
        // The match ignores case: "Line" and "line" both match.
        if (_stricmp(v.c_str(), names[i]) == 0) {
            *out = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// A name's position in its table is the value stored in its field.
const char* const g_pathNames[TKSSIM_PATH_COUNT] = { "default", "still", "line" };
const char* const g_station2MotionNames[TKSSIM_STATION2_COUNT] = { "still", "turn", "file" };
const char* const g_stylusFrameNames[TKSSIM_STYLUS_FRAME_COUNT] = { "tracker", "station2" };

bool IsAbsolute(const std::wstring& p)
{
    // A path is absolute if it starts with a slash or backslash, or has a drive letter such as C:.
    return (!p.empty() && (p[0] == L'\\' || p[0] == L'/')) || (p.size() > 1 && p[1] == L':');
}

// A relative motion file is taken from the scenario file's folder, so that a
// scenario and its recording can travel together.
std::wstring BesideFile(const wchar_t* scenarioPath, const std::wstring& name)
{
    if (IsAbsolute(name))
        return name;
    std::wstring dir(scenarioPath);
    // Example: scenario C:\s\a.txt with name m.csv gives C:\s\m.csv; a scenario path with no
    // folder leaves the name as it is.
    size_t slash = dir.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return name;
    return dir.substr(0, slash + 1) + name;
}

enum ApplyResult { Applied, UnknownKey, BadValue };

// A frame with stations 1 and 2: the header and two stations' items.
const int kMaxFrameBytes = 64;

// The scenario's whole-number keys, each with the values it accepts.
struct IntKey {
    const char* key;
    // A pointer to the member the key fills, so one loop serves every key.
    int TksSimScenario::*field;
    int low;
    int high;
};

// Ranges are inclusive; shortFrameBytes and splitFrameBytes stop one byte below kMaxFrameBytes.
const IntKey kIntKeys[] = {
    {"present", &TksSimScenario::present, 0, 1},
    {"absentDiscoveries", &TksSimScenario::absentDiscoveries, 0, 1000000},
    {"commType", &TksSimScenario::commType, -2, 2},
    {"trackerType", &TksSimScenario::trackerType, 0, 3},
    {"frameRateCode", &TksSimScenario::frameRateCode, 0, 4},
    {"pathFrames", &TksSimScenario::pathFrames, 0, 0x7FFFFFFF},
    {"pressEvery", &TksSimScenario::pressEvery, 0, 0x7FFFFFFF},
    {"pressFrames", &TksSimScenario::pressFrames, 0, 0x7FFFFFFF},
    {"shortFrame", &TksSimScenario::shortFrame, 0, 0x7FFFFFFF},
    {"shortFrameBytes", &TksSimScenario::shortFrameBytes, 1, kMaxFrameBytes - 1},
    {"failCallUse", &TksSimScenario::failCallUse, 0, 0x7FFFFFFF},
    {"slowCallMs", &TksSimScenario::slowCallMs, 0, 600000},
    {"loseDeviceAfterFrames", &TksSimScenario::loseDeviceAfterFrames, 0, 0x7FFFFFFF},
    {"deviceBackAfterMs", &TksSimScenario::deviceBackAfterMs, 0, 3600000},
    {"deviceLosses", &TksSimScenario::deviceLosses, 0, 0x7FFFFFFF},
    {"stallAfterFrames", &TksSimScenario::stallAfterFrames, 0, 0x7FFFFFFF},
    {"stallMs", &TksSimScenario::stallMs, 0, 600000},
    {"splitFrame", &TksSimScenario::splitFrame, 0, 0x7FFFFFFF},
    {"splitFrameBytes", &TksSimScenario::splitFrameBytes, 1, kMaxFrameBytes - 1},
    {"frameLogCapacity", &TksSimScenario::frameLogCapacity, 0, 1 << 24},
    {"station2", &TksSimScenario::station2, 0, 1},
};

// The scenario's decimal keys, each with the values it accepts.
struct DoubleKey {
    const char* key;
    double TksSimScenario::*field;
    double low;
    double high;
};

const DoubleKey kDoubleKeys[] = {
    {"framesPerSecond", &TksSimScenario::framesPerSecond, 0.01, 100000.0},
    {"pathSpeed", &TksSimScenario::pathSpeed, 0.0, 1000.0},
    {"positionNoise", &TksSimScenario::positionNoise, 0.0, 10.0},
    {"orientationNoise", &TksSimScenario::orientationNoise, 0.0, 180.0},
    {"station2TurnRate", &TksSimScenario::station2TurnRate, -36000.0, 36000.0},
};

// A text key: it must fit its field with the terminator.
template <typename Char, size_t N>
ApplyResult CopyText(const std::basic_string<Char>& text, Char (&field)[N])
{
    // Text must leave room for the terminator: a 32-element field takes at most 31 characters.
    if (text.size() >= N)
        return BadValue;
    TksCopy(field, N, text.c_str());
    return Applied;
}

ApplyResult Apply(const wchar_t* path, const std::string& key, const std::string& value,
                  TksSimScenario* s)
{
    for (const IntKey& k : kIntKeys) {
        if (key == k.key)
            return ParseInt(value, k.low, k.high, &(s->*k.field)) ? Applied : BadValue;
    }
    for (const DoubleKey& k : kDoubleKeys) {
        if (key == k.key)
            return ParseDouble(value, k.low, k.high, &(s->*k.field)) ? Applied : BadValue;
    }
    if (key == "whoAmI")
        return CopyText(value, s->whoAmI);
    // hemisphereN, with N from 1 to TKSSIM_STATIONS, fills row N-1; "hemisphere" with no number,
    // or with one out of range, is an unknown key.
    if (key.compare(0, 10, "hemisphere") == 0) {
        int station = 0;
        if (!ParseInt(key.substr(10), 1, TKSSIM_STATIONS, &station))
            return UnknownKey;
        return ParseVector(value, s->hemisphere[station - 1]) ? Applied : BadValue;
    }
    if (key == "failCall")
        return ParseName(value, g_callNames, &s->failCall) ? Applied : BadValue;
    if (key == "failCode")
        return ParseUnsigned(value, 0, 0xFFFFFFFFul, &s->failCode) ? Applied : BadValue;
    if (key == "failText")
        return CopyText(TksWide(value), s->failText);
    if (key == "motionFile")
        return CopyText(value.empty() ? std::wstring() : BesideFile(path, TksWide(value)), s->motionFile);
    if (key == "exportPipeName")
        return CopyText(TksWide(value), s->exportPipeName);
    if (key == "pipeBufferBytes")
        return ParseUnsigned(value, 36, 0x10000000ul, &s->pipeBufferBytes) ? Applied : BadValue;
    if (key == "slowCall")
        return ParseName(value, g_callNames, &s->slowCall) ? Applied : BadValue;
    if (key == "path")
        return ParseName(value, g_pathNames, &s->path) ? Applied : BadValue;
    if (key == "station2Motion")
        return ParseName(value, g_station2MotionNames, &s->station2Motion) ? Applied : BadValue;
    if (key == "station2Pose")
        return ParseVector(value, s->station2Pose) ? Applied : BadValue;
    if (key == "station2TurnCenter")
        return ParseVector(value, s->station2TurnCenter) ? Applied : BadValue;
    if (key == "station2MotionFile")
        return CopyText(value.empty() ? std::wstring() : BesideFile(path, TksWide(value)),
                        s->station2MotionFile);
    if (key == "stylusRelativeTo")
        return ParseName(value, g_stylusFrameNames, &s->stylusRelativeTo) ? Applied : BadValue;
    if (key == "noiseSeed")
        return ParseUnsigned(value, 0, 0xFFFFFFFFul, &s->noiseSeed) ? Applied : BadValue;
    return UnknownKey;
}

void LoadFromEnvironment(TksSimScenario* s)
{
    wchar_t path[MAX_PATH];
    // 0 means the variable is unset or empty; a value of MAX_PATH or more is the size the path
    // would need, so a path that is too long is ignored.
    DWORD n = ::GetEnvironmentVariableW(L"TKSSIM_SCENARIO", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;

    // The file is loaded into a copy, so a file that fails leaves the defaults in place and
    // reports why on the debug output.
    TksSimScenario loaded;
    std::wstring error;
    if (!TksScenarioLoadFile(path, &loaded, &error)) {
        std::string line = "TKSU: scenario not used, defaults apply: " + TksNarrow(error.c_str()) + "\r\n";
        ::OutputDebugStringA(line.c_str());
        return;
    }
    *s = loaded;
}

void EnsureReady()
{
    if (g_ready)
        return;
    TksScenarioDefaults(&g_scenario);
    LoadFromEnvironment(&g_scenario);
    g_ready = true;
}

} // namespace

void TksScenarioDefaults(TksSimScenario* s)
{
    // Zeroing first makes every field not set below 0 or empty text.
    memset(s, 0, sizeof(*s));
    s->present = 1;
    s->absentDiscoveries = 0;
    s->commType = QX_COMM_USB;
    s->trackerType = QX_TRACKER_TYPE2;
    s->frameRateCode = QX_FRAMERATE_3;
    s->framesPerSecond = 120.0;
    TksCopy(s->whoAmI, sizeof(s->whoAmI), "Vantorel simulated tracker, serial 0000-SIM");
    for (int i = 0; i < TKSSIM_STATIONS; ++i) {
        s->hemisphere[i][0] = 1.0f;
        s->hemisphere[i][1] = 0.0f;
        s->hemisphere[i][2] = 0.0f;
    }
    s->failCall = TKSSIM_CALL_NONE;
    s->failCode = QX_ERR_FAILED;
    s->pathFrames = 1200;
    s->pressEvery = 240;
    s->pressFrames = 30;
    s->pipeBufferBytes = 64 * 1024;
    s->frameLogCapacity = 1 << 16;
    s->shortFrame = 0;
    s->shortFrameBytes = 20;
    s->slowCall = TKSSIM_CALL_NONE;
    s->splitFrameBytes = 20;
    s->path = TKSSIM_PATH_DEFAULT;
    s->pathSpeed = 10.0;
    s->positionNoise = 0.0;
    s->orientationNoise = 0.0;
    s->noiseSeed = 1;
    s->station2 = 0;
    s->station2Motion = TKSSIM_STATION2_STILL;
    s->station2TurnRate = 30.0;
    s->stylusRelativeTo = TKSSIM_STYLUS_IN_TRACKER;
}

void TksScenarioCurrent(TksSimScenario* scenario)
{
    TksLock lock(g_lock);
    // The first caller, under the lock, triggers the environment load; later callers only get the
    // copy.
    EnsureReady();
    *scenario = g_scenario;
}

void TksScenarioReplace(const TksSimScenario& scenario)
{
    TksLock lock(g_lock);
    g_scenario = scenario;
    // Each text field gets a terminator in its last slot, whatever the caller passed.
    g_scenario.whoAmI[sizeof(g_scenario.whoAmI) - 1] = '\0';
    g_scenario.failText[sizeof(g_scenario.failText) / sizeof(wchar_t) - 1] = L'\0';
    g_scenario.motionFile[MAX_PATH - 1] = L'\0';
    g_scenario.exportPipeName[sizeof(g_scenario.exportPipeName) / sizeof(wchar_t) - 1] = L'\0';
    g_scenario.station2MotionFile[MAX_PATH - 1] = L'\0';
    // Marking the scenario ready means the environment file is never read after a replace; the
    // counts start again from 0.
    g_ready = true;
    g_discoveries = 0;
    memset(g_uses, 0, sizeof(g_uses));
}

int TksScenarioCountDiscovery()
{
    TksLock lock(g_lock);
    EnsureReady();
    // Returns 1 for the first discovery since the scenario was set.
    return ++g_discoveries;
}

int TksScenarioCountUse(int call)
{
    // A call number outside the table is not counted and yields 0.
    if (call < 0 || call >= TKSSIM_CALL_COUNT)
        return 0;
    TksLock lock(g_lock);
    EnsureReady();
    return ++g_uses[call];
}

bool TksScenarioLoadFile(const wchar_t* path, TksSimScenario* scenario, std::wstring* error)
{
    TksSimScenario s;
    // Keys not in the file keep their defaults.
    TksScenarioDefaults(&s);

    std::string text;
    if (!TksReadTextFile(path, &text, error))
        return false;

    // Every line must apply before the scenario is written; the first failure returns with the
    // file, the line number and the reason.
    for (const TksTextLine& content : TksContentLines(text)) {
        const std::string line = Trim(content.text);
        const std::wstring where = std::wstring(path) + L" line " + std::to_wstring(content.number);
        // The line is split at the first '=', so a value may contain '='.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            *error = where + L": expected key = value";
            return false;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        switch (Apply(path, key, value, &s)) {
        case Applied:
            break;
        case UnknownKey:
            *error = where + L": unknown key '" + TksWide(key) + L"'";
            return false;
        case BadValue:
            *error = where + L": bad value '" + TksWide(value) + L"' for key '" + TksWide(key) + L"'";
            return false;
        }
    }
    *scenario = s;
    return true;
}

const char* TksSimCallName(int call)
{
    // A call number out of range gives "?".
    if (call < 0 || call >= TKSSIM_CALL_COUNT)
        return "?";
    return g_callNames[call];
}
