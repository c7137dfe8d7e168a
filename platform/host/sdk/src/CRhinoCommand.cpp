// The command base: makes the command known to the host for as long as the
// object lives.
#include "CRhinoCommand.h"

#include "ObjectTable.h"

CRhinoCommandContext::CRhinoCommandContext() {}

CRhinoCommand::CRhinoCommand(int, int, const CRhinoPlugIn*, int)
    : m_hInstance(HostSdkInternal::ModuleOfAddress(this))
{
    HostSdkInternal::RegisterCommand(this);
}

CRhinoCommand::~CRhinoCommand() { HostSdkInternal::UnregisterCommand(this); }

// A command that names itself only through the non-const overload still
// answers a caller that holds a const command.
const wchar_t* CRhinoCommand::EnglishCommandName() const
{
    return const_cast<CRhinoCommand*>(this)->EnglishCommandName();
}

HINSTANCE CRhinoCommand::CommandInstance() const { return m_hInstance; }
