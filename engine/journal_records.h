// The receipt journal's records: one line each, tab-separated, paths in UTF-8, each ended by a
// check field, so that a line cut or overwritten when the power went is told from a whole one:
//   S <n> <port> <size> <last write> <volume> <index> <sent path> <folder> <name> #<check>  before the sender starts
//   P <n> <process id> <process creation time> #<check>                                 once it has started
//   E <n> <exit code> <system error> #<check>                                           once it has ended
//   C <n> <where> #<check>                          closed: "done", "error", "gone", "changed", "unsent"
// Lines written before the check field existed are still read.
#pragma once

#include <map>
#include <string>

#include "engine/receipt.h"

std::string SentRecord(const Receipt& receipt);
std::string RunningRecord(const Receipt& receipt);
std::string EndedRecord(const Receipt& receipt);
std::string ClosedRecord(unsigned nId, const char* where);
// The records that stand for an open receipt when the journal is written anew.
std::string OpenRecords(const Receipt& receipt);

// What a journal's text holds.
struct JournalReading {
  // Sends not closed, by number: kSent (never known to have started), kRunning (dwPid and
  // nSenderStarted set) or kEnded (dwCode and dwSysError set).
  std::map<unsigned, Receipt> open;
  unsigned nNextId = 1;
  size_t nWholeBytes = 0;    // up to the end of its last whole record
  size_t nBadRecords = 0;    // lines before that end that cannot be read
  bool bDamagedEnd = false;  // bytes after the last whole record: a cut line, zeros, garbage
};

// A send record that cannot be read but still names its file (a whole line, not a cut end) joins
// `open` as a send never known to have ended: its file may have printed.
JournalReading ReadJournalText(const std::string& text);
