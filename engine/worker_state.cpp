// What a worker says once per run.
#include "engine/worker_state.h"

#include "engine/activity_log.h"

// The insert is itself the test: a key already in the set adds nothing, so even a different
// message for it stays unsaid.
void ReportOnce(const LogTarget& log, CWorkerState& state, const std::string& key, const std::string& message) {
  if (!state.reported.insert(key).second) return;
  LogEvent(log, message, kLogRed);
}

void CSenderTrouble::Failed(DWORD now, bool said) {
  // Failures in a row give 5, 10, 20, 40, then 60 seconds.
  m_nPauseMs = m_bFailing ? (m_nPauseMs * 2 > kLongestPauseMs ? kLongestPauseMs : m_nPauseMs * 2) : kFirstPauseMs;
  m_bFailing = true;
  if (said) m_nSaid = now;
}

void CSenderTrouble::Started() {
  m_bFailing = false;
  m_nPauseMs = 0;
}
