// Where a receipt's time goes: each step of a pass, timed where it runs, one receipt after the
// other as a worker sends them, beside the bare loop (sender start + wait + move) in the same run.
//   bench_steps.exe [files=100] [rounds=3] [shown=0]
// The steps are the engine's own calls in the order of a pass: the folder's listing, the claim
// (the exclusive open, the file's identity, the ledger's entry), the serial number, the journal's
// send record (written through to the disk), the "Sending file" line, the tray animation's start,
// the sender's start and wait, the journal's running and ended records, the animation's stop, the
// result line and the filing (the look and the rename through one handle, the journal's close).
// The log view and the tray live on this program's main thread, which carries out their
// messages as the server's window thread does; the steps run on a worker thread. Two steps get a
// reference of their own: the claim's identity without the volume's serial, and a plain MoveFileA.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "classlib/scoped_handle.h"
#include "classlib/system_tray.h"
#include "engine/activity_log.h"
#include "engine/checked_filing.h"
#include "engine/engine_globals.h"
#include "engine/file_identity.h"
#include "engine/log_view.h"
#include "engine/receipt_claim.h"
#include "engine/receipt_ledger.h"
#include "engine/sender_contract.h"
#include "engine/sender_run.h"
#include "engine/worker_state.h"
#include "settings/ini_file.h"
#include "settings/settings_values.h"
#include "tools/bench_support/bench_support.h"
#include "tools/bench_support/view_window.h"
#include "tools/test_kit/files.h"
#include "tools/test_kit/wait.h"

namespace {

using bench::Median;

enum Step { kList, kClaim, kSerial, kJournalSent, kLineSending, kTrayStart, kSender, kJournalRun, kTrayStop,
            kLineResult, kFiling, kSteps };
const char* const kStepNames[kSteps] = {
    "listing the folder",        "claim: open, identity, ledger", "serial number (server's ini)",
    "journal: send record",      "\"Sending file\" line",          "tray animation start",
    "sender: start and wait",    "journal: running, ended",       "tray animation stop",
    "result line",               "filing: look, rename, close"};

// The tray component as the engine is handed it.
class CBenchTray : public CSystemTray, public IEngineTray {
 public:
  bool SetIconList(HICON first, HICON second) override { return CSystemTray::SetIconList(first, second); }
  bool Animate(UINT frameMs, int seconds) override { return CSystemTray::Animate(frameMs, seconds); }
  bool StopAnimation() override { return CSystemTray::StopAnimation(); }
  bool ShowBalloon(const char* text, const char* title, DWORD kind, UINT seconds) override {
    return CSystemTray::ShowBalloon(text, title, kind, seconds);
  }
  std::string BalloonTitle() const override { return "bench"; }
};

// Seconds each step took for each receipt.
using StepTimes = std::vector<std::vector<double>>;

// Two steps' references, timed on each filed receipt after its pass and outside the steps: the
// identity the claim reads, whole and without the volume's serial (Wine asks its mount manager,
// another process, for the serial), and a plain MoveFileA as the bare loop files.
enum Reference { kIdentityWhole, kIdentityOnVolume, kMoveFile, kReferences };
const char* const kReferenceNames[kReferences] = {"the claim's identity, read whole", "  without the volume's serial",
                                                  "a MoveFileA of the filed receipt"};

void TimeReferences(const std::string& filed, const std::string& movedTo, StepTimes* references) {
  CHandle file(CreateFileA(filed.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  FileIdentity identity;
  double t = bench::Now();
  if (!ReadIdentity(file.Get(), &identity)) return;
  (*references)[kIdentityWhole].push_back(bench::Now() - t);
  t = bench::Now();
  if (ReadIdentityOnVolume(file.Get(), identity.dwVolume, &identity)) {
    (*references)[kIdentityOnVolume].push_back(bench::Now() - t);
  }
  file.Close();
  t = bench::Now();
  if (MoveFileA(filed.c_str(), movedTo.c_str())) (*references)[kMoveFile].push_back(bench::Now() - t);
}

// Sends `files` receipts of folder `dir` one after the other, as a worker's passes do.
void SendAll(const std::string& dir, int files, const LogTarget& log, CReceiptLedger& ledger, StepTimes* times,
             StepTimes* references) {
  const std::wstring base(dir.begin(), dir.end());
  const std::wstring pattern = base + L"*.txt";
  CHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  CWorkerState state(stop.Get(), ledger);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "r%04d.txt", i);
    testing_support::WriteTextFile(dir + name, "#id r" + std::to_string(i) + "\nRECEIPT\n");
    double t = bench::Now();
    auto lap = [&](Step step) {
      const double now = bench::Now();
      (*times)[step].push_back(now - t);
      t = now;
    };
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      while (FindNextFileW(find, &found)) {
      }
      FindClose(find);
    }
    lap(kList);
    ReceiptFile file;
    file.nPort = log.nPort;
    file.wstrBase = base;
    file.wstrName = std::wstring(name, name + std::strlen(name));
    file.strSent = dir + name;
    Receipt* receipt = nullptr;
    DWORD error = 0;
    if (ClaimIfReady(file, state, &receipt, &error) != Readiness::kReady) {
      std::printf("r%04d could not be claimed (%lu)\n", i, static_cast<unsigned long>(error));
      return;
    }
    lap(kClaim);
    const std::string serial = ReadPortSerial(g_iniApp, log.nPort);
    char commandLine[kCommandLineRoom];
    FormatSenderCommandLine(commandLine, sizeof(commandLine), g_szSenderPath, file.strSent.c_str(), serial.c_str(),
                            log.nPort);
    lap(kSerial);
    ledger.Sent(*receipt);
    lap(kJournalSent);
    LogEvent(log, "Sending file: \"" + file.strSent + "\"\r\n", kLogBlack);
    lap(kLineSending);
    g_pTray->Animate(1000, -1);
    lap(kTrayStart);
    CHandle process;
    DWORD sysError = 0;
    DWORD code = kSenderNotStarted;
    if (StartSender(commandLine, &process, &sysError)) {
      WaitForSingleObject(process.Get(), INFINITE);
      GetExitCodeProcess(process.Get(), &code);
    }
    lap(kSender);
    ledger.Running(*receipt, std::move(process));
    ledger.Ended(*receipt, code, sysError);
    lap(kJournalRun);
    g_pTray->StopAnimation();
    lap(kTrayStop);
    LogEvent(log, "File successfully sent!\r\n", kLogGreen);
    lap(kLineResult);
    bool looked = false;
    const FiledAs filed =
        FileIfUnchanged(base, file.wstrName, L"done\\", receipt->file.identity, ChangeMeans::kMayHavePrinted, &looked, &error);
    ledger.Filed(*receipt, filed == FiledAs::kInBin ? "done" : "changed");
    lap(kFiling);
    TimeReferences(dir + "done\\" + name, dir + "moved\\" + name, references);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const bool shown = argc > 3 && std::atoi(argv[3]) != 0;

  testing_support::TempDir root("steps");
  const std::string sender = root / "vintrawin.exe";
  CopyFileA((testing_support::ExeDir() + "vintrawin-gui.exe").c_str(), sender.c_str(), FALSE);
  std::snprintf(g_szSenderPath, sizeof(g_szSenderPath), "%s", sender.c_str());
  const std::string ini = root / "FiscalServer.ini";
  testing_support::WriteTextFile(ini, "[COM3]\r\npath=x\r\nserial=12345678\r\n");
  g_iniApp = CIniFile(ini.c_str());

  const bench::CViewWindow window(shown);
  CLogViewWriter writer(window.View());
  g_pLogView = window.View();
  CBenchTray tray;
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  const bool inTray = tray.Create(window.Frame(), WM_APP + 1, "bench", icon, 1);
  tray.SetIconList(icon, LoadIcon(nullptr, IDI_INFORMATION));
  g_pTray = &tray;

  StepTimes times(kSteps);
  StepTimes references(kReferences);
  std::vector<double> bare;
  bench::BareSendLoop(3, "vintrawin-gui.exe");
  for (int r = 0; r < rounds; ++r) {
    bare.push_back(bench::Summarise(bench::BareSendLoop(files, "vintrawin-gui.exe")).median);
    const std::string dir = root / ("in" + std::to_string(r) + "\\");
    CreateDirectoryA(dir.c_str(), nullptr);
    CreateDirectoryA((dir + "done").c_str(), nullptr);
    CreateDirectoryA((dir + "moved").c_str(), nullptr);
    CReceiptLedger ledger(root / ("FiscalServer" + std::to_string(r) + ".journal"));
    ledger.OpenJournal();
    LogTarget log;
    log.nPort = 3;
    log.pLogView = window.View();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      SendAll(dir, files, log, ledger, &times, &references);
      done = true;
    });
    testing_support::PumpUntil([&] { return done.load(); }, 600000);
    worker.join();
  }
  g_pTray = nullptr;
  g_pLogView = nullptr;

  std::printf("each step of a pass, median per receipt over %d rounds of %d receipts, log view %s, tray icon %s:\n",
              rounds, files, shown ? "shown" : "hidden", inTray ? "in the tray" : "not in a tray");
  double server = 0;
  for (int s = 0; s < kSteps; ++s) server += Median(times[s]);
  const double own = server - Median(times[kSender]);
  for (int s = 0; s < kSteps; ++s) {
    const double ms = Median(times[s]) * 1e3;
    std::printf("  %-32s %8.3f ms", kStepNames[s], ms);
    if (s != kSender) std::printf("  %5.1f %% of the server's own", own > 0 ? 100.0 * Median(times[s]) / own : 0.0);
    std::printf("\n");
  }
  std::printf("  %-32s %8.3f ms (the server's own steps %.3f ms)\n", "all steps", server * 1e3, own * 1e3);
  std::printf("  %-32s %8.3f ms (sender start + wait + MoveFileA)\n", "bare loop", Median(bare) * 1e3);
  std::printf("references, timed on each filed receipt:\n");
  for (int r = 0; r < kReferences; ++r) {
    std::printf("  %-32s %8.3f ms\n", kReferenceNames[r], Median(references[r]) * 1e3);
  }
  return 0;
}
