// System functions newer than Windows XP SP3, and the check of an import table against them.
//
// Where the facts come from: for each function, the "Minimum supported client" of the
// Requirements table in Microsoft's documentation of that function (the client, not the server
// line: Windows Server 2003 and XP x64 have a few functions that 32-bit XP lacks). Three kinds of
// rows are wider, each with its own source:
//   - "msvcrt.dll *_s": the secure functions of the C runtime. Microsoft's C runtime documentation
//     ("Security features in the CRT") introduces them with Visual C++ 2005; the system's
//     msvcrt.dll of Windows XP is older and exports none of them (the MinGW runtime emulates some
//     and imports the others, so an import of one is a call XP cannot serve).
//   - "K32*" in KERNEL32: the process-status functions that Windows 7 moved from psapi.dll into
//     kernel32.dll under that prefix (documentation of EnumProcesses and its kin, Remarks).
//   - whole DLLs that Windows XP does not ship: the minimum client of the DLL's functions, and
//     for the API-set DLLs ("api-ms-win-*", "ext-ms-win-*") Microsoft's documentation of Windows
//     API sets, which begin with Windows 7 and Windows 8.
// The list covers what the C and C++ runtimes of a MinGW or Visual C++ build can pull in, and
// the newer calls a Win32 program of this kind is most likely to make. It is a list of what is
// known to be missing: a function not on it is not thereby known to be present.
#include "package/newer_than_xp.h"

#include <cctype>
#include <sstream>

namespace package_files {

namespace {

const char kVista[] = "Windows Vista";
const char kSeven[] = "Windows 7";
const char kEight[] = "Windows 8";
const char kEightOne[] = "Windows 8.1";
const char kTen1607[] = "Windows 10, version 1607";
const char kTen1703[] = "Windows 10, version 1703";
const char kTen[] = "Windows 10";

const std::vector<NewerFunction> kNewerThanXp = {
    // Time.
    {"kernel32.dll", "GetTickCount64", kVista},
    {"kernel32.dll", "QueryUnbiasedInterruptTime", kSeven},
    {"kernel32.dll", "GetSystemTimePreciseAsFileTime", kEight},
    {"kernel32.dll", "GetDynamicTimeZoneInformation", kVista},
    {"kernel32.dll", "GetTimeZoneInformationForYear", kVista},
    // Slim reader/writer locks, condition variables, one-time initialisation, address waits.
    {"kernel32.dll", "InitializeSRWLock", kVista},
    {"kernel32.dll", "AcquireSRWLockExclusive", kVista},
    {"kernel32.dll", "AcquireSRWLockShared", kVista},
    {"kernel32.dll", "ReleaseSRWLockExclusive", kVista},
    {"kernel32.dll", "ReleaseSRWLockShared", kVista},
    {"kernel32.dll", "TryAcquireSRWLockExclusive", kSeven},
    {"kernel32.dll", "TryAcquireSRWLockShared", kSeven},
    {"kernel32.dll", "InitializeConditionVariable", kVista},
    {"kernel32.dll", "SleepConditionVariableCS", kVista},
    {"kernel32.dll", "SleepConditionVariableSRW", kVista},
    {"kernel32.dll", "WakeConditionVariable", kVista},
    {"kernel32.dll", "WakeAllConditionVariable", kVista},
    {"kernel32.dll", "InitOnceInitialize", kVista},
    {"kernel32.dll", "InitOnceExecuteOnce", kVista},
    {"kernel32.dll", "InitOnceBeginInitialize", kVista},
    {"kernel32.dll", "InitOnceComplete", kVista},
    {"kernel32.dll", "InitializeCriticalSectionEx", kVista},
    {"kernel32.dll", "InterlockedCompareExchange64", kVista},
    {"kernel32.dll", "WaitOnAddress", kEight},
    {"kernel32.dll", "WakeByAddressSingle", kEight},
    {"kernel32.dll", "WakeByAddressAll", kEight},
    // Fiber-local storage (the C runtime's per-thread data on newer runtimes).
    {"kernel32.dll", "FlsAlloc", kVista},
    {"kernel32.dll", "FlsFree", kVista},
    {"kernel32.dll", "FlsGetValue", kVista},
    {"kernel32.dll", "FlsSetValue", kVista},
    // Kernel objects created with access rights.
    {"kernel32.dll", "CreateEventExA", kVista},
    {"kernel32.dll", "CreateEventExW", kVista},
    {"kernel32.dll", "CreateMutexExA", kVista},
    {"kernel32.dll", "CreateMutexExW", kVista},
    {"kernel32.dll", "CreateSemaphoreExA", kVista},
    {"kernel32.dll", "CreateSemaphoreExW", kVista},
    {"kernel32.dll", "CreateWaitableTimerExA", kVista},
    {"kernel32.dll", "CreateWaitableTimerExW", kVista},
    // Files and input/output.
    {"kernel32.dll", "CancelIoEx", kVista},
    {"kernel32.dll", "CancelSynchronousIo", kVista},
    {"kernel32.dll", "GetFileInformationByHandleEx", kVista},
    {"kernel32.dll", "SetFileInformationByHandle", kVista},
    {"kernel32.dll", "GetFinalPathNameByHandleA", kVista},
    {"kernel32.dll", "GetFinalPathNameByHandleW", kVista},
    {"kernel32.dll", "GetVolumeInformationByHandleW", kVista},
    {"kernel32.dll", "CreateSymbolicLinkA", kVista},
    {"kernel32.dll", "CreateSymbolicLinkW", kVista},
    {"kernel32.dll", "ReOpenFile", kVista},
    {"kernel32.dll", "GetQueuedCompletionStatusEx", kVista},
    {"kernel32.dll", "SetFileCompletionNotificationModes", kVista},
    {"kernel32.dll", "GetNamedPipeClientProcessId", kVista},
    {"kernel32.dll", "CreateFile2", kEight},
    {"kernel32.dll", "GetOverlappedResultEx", kEight},
    // Processes, threads, errors, libraries.
    {"kernel32.dll", "QueryFullProcessImageNameA", kVista},
    {"kernel32.dll", "QueryFullProcessImageNameW", kVista},
    {"kernel32.dll", "GetErrorMode", kVista},
    {"kernel32.dll", "GetThreadErrorMode", kSeven},
    {"kernel32.dll", "SetThreadErrorMode", kSeven},
    {"kernel32.dll", "GetThreadId", kVista},
    {"kernel32.dll", "GetProcessIdOfThread", kVista},
    {"kernel32.dll", "GetCurrentProcessorNumber", kVista},
    {"kernel32.dll", "SetThreadStackGuarantee", kVista},
    {"kernel32.dll", "CreateRemoteThreadEx", kSeven},
    {"kernel32.dll", "GetLogicalProcessorInformationEx", kSeven},
    {"kernel32.dll", "GetActiveProcessorCount", kSeven},
    {"kernel32.dll", "GetMaximumProcessorCount", kSeven},
    {"kernel32.dll", "GetCurrentThreadStackLimits", kEight},
    {"kernel32.dll", "SetThreadDescription", kTen1607},
    {"kernel32.dll", "GetThreadDescription", kTen1607},
    {"kernel32.dll", "RegisterApplicationRestart", kVista},
    {"kernel32.dll", "SetDefaultDllDirectories", kEight},
    {"kernel32.dll", "AddDllDirectory", kEight},
    {"kernel32.dll", "RemoveDllDirectory", kEight},
    {"kernel32.dll", "K32*", kSeven},
    // Thread pools of the newer kind.
    {"kernel32.dll", "CreateThreadpool*", kVista},
    {"kernel32.dll", "SubmitThreadpoolWork", kVista},
    {"kernel32.dll", "SetThreadpool*", kVista},
    {"kernel32.dll", "CloseThreadpool*", kVista},
    {"kernel32.dll", "WaitForThreadpool*", kVista},
    {"kernel32.dll", "TrySubmitThreadpoolCallback", kVista},
    // Locales by name.
    {"kernel32.dll", "GetLocaleInfoEx", kVista},
    {"kernel32.dll", "LCMapStringEx", kVista},
    {"kernel32.dll", "CompareStringEx", kVista},
    {"kernel32.dll", "GetUserDefaultLocaleName", kVista},
    {"kernel32.dll", "GetSystemDefaultLocaleName", kVista},
    {"kernel32.dll", "LocaleNameToLCID", kVista},
    {"kernel32.dll", "LCIDToLocaleName", kVista},
    // The C runtime's secure functions (see above).
    {"msvcrt.dll", "*_s", kVista},
    // Windows and the shell.
    {"user32.dll", "SetProcessDPIAware", kVista},
    {"user32.dll", "IsProcessDPIAware", kVista},
    {"user32.dll", "SetProcessDpiAwarenessContext", kTen1703},
    {"user32.dll", "GetDpiForWindow", kTen1607},
    {"user32.dll", "GetDpiForSystem", kTen1607},
    {"user32.dll", "ChangeWindowMessageFilter", kVista},
    {"user32.dll", "ChangeWindowMessageFilterEx", kSeven},
    {"user32.dll", "ShutdownBlockReasonCreate", kVista},
    {"user32.dll", "ShutdownBlockReasonDestroy", kVista},
    {"user32.dll", "AddClipboardFormatListener", kVista},
    {"user32.dll", "RemoveClipboardFormatListener", kVista},
    {"user32.dll", "RegisterPowerSettingNotification", kVista},
    {"user32.dll", "CalculatePopupWindowPosition", kSeven},
    {"comctl32.dll", "TaskDialog", kVista},
    {"comctl32.dll", "TaskDialogIndirect", kVista},
    {"comctl32.dll", "LoadIconMetric", kVista},
    {"comctl32.dll", "LoadIconWithScaleDown", kVista},
    {"shell32.dll", "SHGetKnownFolderPath", kVista},
    {"shell32.dll", "SHCreateItemFromParsingName", kVista},
    {"shell32.dll", "SHGetStockIconInfo", kVista},
    {"shell32.dll", "Shell_NotifyIconGetRect", kSeven},
    {"shell32.dll", "SHGetPropertyStoreForWindow", kSeven},
    {"shell32.dll", "SetCurrentProcessExplicitAppUserModelID", kSeven},
    // Registry and events.
    {"advapi32.dll", "RegGetValueA", kVista},
    {"advapi32.dll", "RegGetValueW", kVista},
    {"advapi32.dll", "RegDeleteKeyExA", kVista},
    {"advapi32.dll", "RegDeleteKeyExW", kVista},
    {"advapi32.dll", "RegSetKeyValueA", kVista},
    {"advapi32.dll", "RegSetKeyValueW", kVista},
    {"advapi32.dll", "RegDeleteTreeA", kVista},
    {"advapi32.dll", "RegDeleteTreeW", kVista},
    {"advapi32.dll", "RegCopyTreeA", kVista},
    {"advapi32.dll", "RegCopyTreeW", kVista},
    {"advapi32.dll", "RegLoadMUIStringA", kVista},
    {"advapi32.dll", "RegLoadMUIStringW", kVista},
    {"advapi32.dll", "EventRegister", kVista},
    {"advapi32.dll", "EventUnregister", kVista},
    {"advapi32.dll", "EventWrite", kVista},
    {"advapi32.dll", "CreateProcessWithTokenW", kVista},
    // Sockets.
    {"ws2_32.dll", "inet_pton", kVista},
    {"ws2_32.dll", "inet_ntop", kVista},
    {"ws2_32.dll", "InetPtonW", kVista},
    {"ws2_32.dll", "InetNtopW", kVista},
    {"ws2_32.dll", "WSAPoll", kVista},
    // Whole DLLs that Windows XP does not ship.
    {"dwmapi.dll", "*", kVista},
    {"bcrypt.dll", "*", kVista},
    {"ncrypt.dll", "*", kVista},
    {"shcore.dll", "*", kEightOne},
    {"api-ms-win-*", "*", kSeven},
    {"ext-ms-win-*", "*", kEight},
    {"ucrtbase.dll", "*", kTen},
};

// An import by ordinal is matched as "#<n>": only the rows of whole DLLs take it.
std::string ImportName(const testing_support::ImportedFunction& function) {
  return function.name.empty() ? "#" + std::to_string(function.ordinal) : function.name;
}

char Folded(char c, bool ignoreCase) {
  return ignoreCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
}

}  // namespace

const std::vector<NewerFunction>& NewerThanXp() { return kNewerThanXp; }

bool MatchesPattern(const std::string& pattern, const std::string& text, bool ignoreCase) {
  // After a '*', retry from one character further each time the rest fails.
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && Folded(pattern[p], ignoreCase) == Folded(text[t], ignoreCase)) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<MissingOnXp> ImportsMissingOnXp(const testing_support::ImportTable& table) {
  std::vector<MissingOnXp> missing;
  for (const testing_support::ImportedFunction& function : table.functions) {
    const std::string name = ImportName(function);
    for (const NewerFunction& entry : kNewerThanXp) {
      if (MatchesPattern(entry.dll, function.dll, true) && MatchesPattern(entry.name, name, false)) {
        missing.push_back({function, entry});
        break;
      }
    }
  }
  return missing;
}

std::string Describe(const std::vector<MissingOnXp>& missing) {
  std::ostringstream text;
  for (const MissingOnXp& item : missing) {
    text << item.function.dll << "!" << ImportName(item.function) << " (" << item.entry.since << ")\n";
  }
  return text.str();
}

}  // namespace package_files
