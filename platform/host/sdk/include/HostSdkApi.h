// Export macro of the host's plug-in SDK library (HostSdk.dll).
#pragma once

#ifdef HOSTSDK_BUILD
#define HOSTSDK_API __declspec(dllexport)
#else
#define HOSTSDK_API __declspec(dllimport)
#endif
