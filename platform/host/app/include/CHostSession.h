// One run of the host application from the command line:
//   HostApp.exe [--plugin PATH] [--seconds N] [--no-enable] [--answer STEPS ...]
//               [--traces] [--profile-root KEY] [--dialog-timeout MS]
//               [--points FILE] [--snapshot FILE.png] [--ray-delay MS]
//               [--toggle MIN,MAX] [--command NAME@SECONDS ...] [--cycles N]
//               [--keep-rays N]
// It loads the plug-in, enables the digitizer, pumps messages for the time
// asked while printing picked points, then disables, unloads and prints a
// summary; at the end it writes the picked points and a picture of the
// main window when asked. Without --plugin it starts as a host does: it
// loads the plug-in registered to load at start-up (CRegisteredPlugIns),
// reporting every registered one that it cannot load and going on with the
// next. It holds one plug-in at a time; --cycles loads and unloads it again
// in the same process. Derive from it to add to what a run reports: the
// hooks run on the UI thread at the points their names say.
#pragma once

#include <string>
#include <vector>

#include "CDialogAnswer.h"
#include "CHostApplication.h"
#include "CRegisteredPlugIns.h"

struct CHostSessionArgs {
    std::wstring plugInPath;  // empty: the registered plug-in that loads at start-up
    // Below HKEY_LOCAL_MACHINE, where plug-ins are registered; not a command-line
    // option (tests use keys of their own).
    std::wstring registeredKey = CRegisteredPlugIns::kDefaultKey;
    double seconds = 5;
    bool enable = true;
    bool traces = false;
    std::wstring profileRoot;  // empty: the host's default
    DWORD dialogTimeoutMs = 0;  // 0: the host's default
    std::vector<CDialogAnswer> answers;
    std::wstring pointsPath;    // empty: no points file
    std::wstring snapshotPath;  // empty: no picture
    DWORD rayDelayMs = 0;       // the host's ray hand-off takes this long: a slow host
    DWORD toggleMinMs = 0;      // 0: the digitizer stays as it is; else it is switched
    DWORD toggleMaxMs = 0;      // off and on at random moments this far apart
    struct TimedCommand {
        std::wstring name;
        DWORD atMs;
    };
    std::vector<TimedCommand> commands;  // run by name at a moment of each cycle
    int cycles = 1;             // load-to-unload cycles in this one process
    size_t keepRays = 0;        // 0: the host's default number of rays kept

    // False with error set for a command line that cannot be used.
    static bool Parse(int argc, wchar_t** argv, CHostSessionArgs& args, std::wstring& error);
    static const wchar_t* Usage();
};

class CHostSession : protected IHostListener {
public:
    enum ExitCode { exitOk = 0, exitUsage = 1, exitLoadFailed = 2, exitDialogError = 3, exitHost = 4,
                    exitOutput = 5 };

    explicit CHostSession(const CHostSessionArgs& args);
    virtual ~CHostSession();

    int Run();

protected:
    virtual void OnLoaded() {}           // plug-in loaded, digitizer not yet enabled
    virtual void OnEnabled() {}          // digitizer enabled, about to pump
    virtual void OnTick() {}             // about every 100 ms while pumping
    virtual void OnBeforeDisable() {}    // pumping done, digitizer still enabled
    virtual void OnUnloaded() {}         // plug-in unloaded
    virtual void PrintSummary();         // the last line(s) of a run

    void OnPickedPoint(long number, const ON_3dPoint& point) override;

    CHostApplication& App() { return m_app; }
    const CHostSessionArgs& Args() const { return m_args; }
    // Prints the dialogs shown and their errors; errors fail the run.
    int ReportDialogs();
    // printf-style line on the console, after the traces written before it.
    void Say(const wchar_t* format, ...);
    // Ends the pumping before the time is up, e.g. once the work is done.
    void RequestEnd() { m_endRequested = true; }

private:
    static CHostOptions OptionsFor(const CHostSessionArgs& args);
    // One load-to-unload cycle; exitOk or the code that ends the run.
    int RunCycle(bool last);
    void Pump();
    // The points and picture asked for; false when one could not be written.
    bool SaveOutputs();
    bool SavePoints();
    bool SaveSnapshot();
    // The plug-in of --plugin, or else the registered one; false when none loaded.
    bool LoadPlugIn();
    bool LoadRegisteredPlugIn();
    bool LoadFile(const std::wstring& path);

    CHostSessionArgs m_args;
    CHostApplication m_app;
    bool m_endRequested = false;
    DWORD m_lastUnloadMs = 0;
    bool m_outputsSaved = true;
};
