// What a host application is told when it is made.
#pragma once

#include <windows.h>

#include <string>

struct CHostOptions {
    std::wstring applicationName = L"Host Stand-in";
    // Below HKEY_CURRENT_USER; each plug-in gets a key of its own under it.
    std::wstring profileRoot = L"Software\\HostStandIn\\Plug-ins";
    // Capture the plug-in's debug output and print it on the console.
    bool echoTraces = false;
    bool showWindow = false;
    // Rays and picked points kept for inspection; reserved up front so the
    // ray path never allocates. Beyond it rays are still counted.
    size_t rayCapacity = 100000;
    size_t pickCapacity = 10000;
    // A host busy in its ray hand-off: each ray takes this long to hand over.
    DWORD rayDelayMs = 0;
    // How long a dialog may stay open without a scripted answer.
    DWORD dialogTimeoutMs = 5000;
};
