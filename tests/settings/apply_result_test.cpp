// ApplyResult keeps the first failed write of an apply, with its system error and file.
#include "settings/apply_result.h"

#include <gtest/gtest.h>

namespace {

// Notes a write as it would be noted right after the system call.
void NoteWrite(ApplyResult& result, bool written, DWORD error, const char* file) {
  // Note is given no error code, so the error has to be in the thread's last error when it is
  // called. No other system call may come between these two lines, as it could replace the value.
  SetLastError(error);
  result.Note(written, file);
}

TEST(ApplyResult, AllWritesSucceeded) {
  ApplyResult result;
  EXPECT_TRUE(result.Succeeded());
  NoteWrite(result, true, ERROR_INVALID_PARAMETER, "a.ini");  // a leftover error after success counts for nothing
  NoteWrite(result, true, ERROR_SUCCESS, "b.ini");
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), result.Error());
  EXPECT_EQ("", result.FailedFile());
}

// Two failures with different errors and files, and a success between them, show that neither a
// later success nor a later failure changes what was kept.
TEST(ApplyResult, FirstFailureIsKept) {
  ApplyResult result;
  NoteWrite(result, true, ERROR_SUCCESS, "a.ini");
  NoteWrite(result, false, ERROR_ACCESS_DENIED, "server.ini");
  NoteWrite(result, true, ERROR_SUCCESS, "c.ini");
  NoteWrite(result, false, ERROR_PATH_NOT_FOUND, "vintrawin.ini");
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), result.Error());
  EXPECT_EQ("server.ini", result.FailedFile());
}

// Keeping ERROR_SUCCESS here would make Error() contradict Succeeded(), so a failed write that
// left no system error is reported as ERROR_WRITE_FAULT.
TEST(ApplyResult, FailureWithoutSystemErrorStillFails) {
  ApplyResult result;
  NoteWrite(result, false, ERROR_SUCCESS, "server.ini");
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(static_cast<DWORD>(ERROR_WRITE_FAULT), result.Error());
}

TEST(ApplyResult, MergeKeepsTheEarlierFailure) {
  // No write is noted in ok, so it also covers merging with a result that was never used.
  ApplyResult ok, first, second;
  NoteWrite(first, false, ERROR_SHARING_VIOLATION, "server.ini");
  NoteWrite(second, false, ERROR_ACCESS_DENIED, "vintrawin.ini");

  // The two failures differ in both error and file, so each row shows which side the merged values
  // came from.
  struct Case {
    const char* name;
    ApplyResult earlier, later;
    bool succeeded;
    DWORD error;
    const char* file;
  };
  const Case cases[] = {
      {"both succeeded", ok, ok, true, ERROR_SUCCESS, ""},
      {"only the later failed", ok, second, false, ERROR_ACCESS_DENIED, "vintrawin.ini"},
      {"only the earlier failed", first, ok, false, ERROR_SHARING_VIOLATION, "server.ini"},
      {"both failed", first, second, false, ERROR_SHARING_VIOLATION, "server.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Merge changes the object it is called on, so it works on a copy of the const case.
    ApplyResult merged = c.earlier;
    merged.Merge(c.later);
    EXPECT_EQ(c.succeeded, merged.Succeeded());
    EXPECT_EQ(c.error, merged.Error());
    EXPECT_EQ(c.file, merged.FailedFile());
  }
}

}  // namespace
