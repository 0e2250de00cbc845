// ApplyResult: the first failed write of an apply, kept for the message the pages show.
#include "settings/apply_result.h"

void ApplyResult::Note(bool written, const char* file) {
  if (written) return;
  const DWORD error = GetLastError();
  if (m_bFailed) return;
  m_bFailed = true;
  m_dwError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
  m_strFile = file ? file : "";
}

void ApplyResult::Merge(const ApplyResult& later) {
  if (m_bFailed || !later.m_bFailed) return;
  *this = later;
}
