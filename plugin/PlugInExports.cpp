// What the host reads from the library before it creates anything.
#include <windows.h>

// extern "C" keeps each export's name unmangled, so the host finds it by its plain name in the
// library's export table.
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

// Every export here takes no argument and returns a constant, so the host may call them in any
// order and as often as it likes.
PLUGIN_EXPORT int RhinoPlugInSdkVersion()
{
    return 200612060;
}

PLUGIN_EXPORT int RhinoPlugInSdkServiceRelease()
{
    return 200710174;
}

// The text exports return string literals, which have static storage, so each pointer stays valid
// while the library is loaded.
PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperOrganization()
{
    return L"Vantorel Digitizer Team";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperAddress()
{
    return L"Vantorel Digitizer Team\r\n12 Foundry Lane\r\nSpringfield 00000";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperCountry()
{
    return L"United States";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperPhone()
{
    return L"+1 555 0100";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperFax()
{
    return L"+1 555 0101";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperEmail()
{
    return L"support@vantorel-digitizer.example";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInDeveloperWebsite()
{
    return L"https://vantorel-digitizer.example";
}

PLUGIN_EXPORT const wchar_t* RhinoPlugInUpdateURL()
{
    return L"https://vantorel-digitizer.example/support";
}
