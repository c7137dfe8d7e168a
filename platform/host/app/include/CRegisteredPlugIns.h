// The plug-ins registered with the host, as their installers leave them:
//
//   HKEY_LOCAL_MACHINE\Software\HostStandIn\Plug-ins\{plug-in UUID}
//       Name      REG_SZ     the plug-in's name, for messages
//       FileName  REG_SZ     full path of the plug-in file (REG_EXPAND_SZ is expanded)
//       LoadMode  REG_DWORD  when to load it, CRhinoPlugIn::plugin_load_time:
//                            0 disabled, 1 when needed (also when absent),
//                            2 at start-up
//
// The host reads them at start-up when no plug-in is named on its command
// line and loads those that ask for it (CHostSession).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CRegisteredPlugIn {
    std::wstring uuid;       // the subkey's name
    std::wstring name;
    std::wstring fileName;   // as registered, expanded
    DWORD loadMode = 1;
    // Why the entry cannot be loaded, for the user; empty when it can.
    std::wstring problem;

    bool LoadsAtStartUp() const;
    // The name and the UUID, or the UUID alone without a name.
    std::wstring Title() const;
};

class CRegisteredPlugIns {
public:
    static const wchar_t kDefaultKey[];  // Software\HostStandIn\Plug-ins

    explicit CRegisteredPlugIns(HKEY root = HKEY_LOCAL_MACHINE,
                                const std::wstring& key = kDefaultKey);

    // Every subkey, ordered by name, each with the problem that keeps it from
    // loading: a missing or mistyped value, a path that is not a full one, a
    // file that does not exist. A missing key means that nothing is
    // registered. False with error when the key exists but cannot be read.
    bool Read(std::vector<CRegisteredPlugIn>& plugIns, std::wstring& error) const;

    // The key for messages, e.g. HKEY_LOCAL_MACHINE\Software\HostStandIn\Plug-ins.
    std::wstring Where() const;

private:
    CRegisteredPlugIn ReadOne(HKEY parent, const std::wstring& uuid) const;

    HKEY m_root;
    std::wstring m_key;
};
