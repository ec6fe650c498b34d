#include "platform/win32/shell/running_mark.h"

#include <string>

namespace platform::win32 {

namespace {

// The default security of the caller's token: its user and the system may open it, others
// are refused, which still tells them that it exists.
HANDLE makeMark(const wchar_t* space)
{
    const std::wstring name = std::wstring(space) + L"\\" + kRunningMarkName;
    return CreateMutexW(nullptr, FALSE, name.c_str());
}

}  // namespace

RunningMark::RunningMark() : session_(makeMark(L"Local")), global_(makeMark(L"Global")) {}

RunningMark::~RunningMark()
{
    if (global_ != nullptr)
        CloseHandle(global_);
    if (session_ != nullptr)
        CloseHandle(session_);
}

}  // namespace platform::win32
