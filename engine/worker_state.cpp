// What a worker says once per run.
#include "engine/worker_state.h"

#include "engine/activity_log.h"

void ReportOnce(const LogTarget& log, CWorkerState& state, const std::string& key, const std::string& message) {
  if (!state.reported.insert(key).second) return;
  LogEvent(log, message, kLogRed);
}
