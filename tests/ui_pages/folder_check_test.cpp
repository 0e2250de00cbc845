// The start-up's red line when the settings' folder cannot be written, and silence when it can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/system_error.h"
#include "tools/test_kit/hidden_log_view.h"
#include "support/test_support.h"
#include "ui/folder_check.h"

namespace {

using testing_support::CHiddenLogView;
using testing_support::TempDir;

// The buffer starts as an empty string, so the result is terminated text even if nothing is
// written into it.
std::string SystemReason(DWORD error) {
  char reason[512] = "";
  FormatSystemError(error, reason, sizeof(reason));
  return reason;
}

TEST(FolderCheck, LineNamesTheFolderTheSystemsReasonAndAFolderThatCanBeWritten) {
  const std::string reason = SystemReason(ERROR_ACCESS_DENIED);
  // The expected line uses the reason without its last two characters, the line end, so a reason
  // no longer than that would leave nothing to compare.
  ASSERT_GT(reason.size(), 2u);
  EXPECT_EQ("Cannot write in the server's folder \"C:\\Program Files\\FiscalServer\\\": " +
                reason.substr(0, reason.size() - 2) +
                " The settings and the receipt journal need a folder that can be written, such as "
                "C:\\FiscalServer.\r\n",
            UnwritableFolderLine("C:\\Program Files\\FiscalServer\\", ERROR_ACCESS_DENIED));
}

TEST(FolderCheck, AFolderThatCannotBeWrittenIsSaidInRed) {
  TempDir dir("folder-check");
  CHiddenLogView view;
  ASSERT_NE(nullptr, view.Get());
  // The subfolder "gone" is not created under the temporary folder, which is why the line expected
  // below carries ERROR_PATH_NOT_FOUND.
  EXPECT_TRUE(SayIfSettingsFolderUnwritable((dir / "gone\\FiscalServer.ini").c_str(), view.Get()));
  const std::string line = UnwritableFolderLine(dir / "gone\\", ERROR_PATH_NOT_FOUND);
  // The view lists a line without its line end, so the final "\r\n" is cut before comparing.
  EXPECT_EQ(std::vector<std::string>{"- red " + line.substr(0, line.size() - 2)}, view.Lines());
}

TEST(FolderCheck, AWritableFolderIsNotMentioned) {
  TempDir dir("folder-check");
  CHiddenLogView view;
  ASSERT_NE(nullptr, view.Get());
  EXPECT_FALSE(SayIfSettingsFolderUnwritable((dir / "FiscalServer.ini").c_str(), view.Get()));
  EXPECT_EQ("", view.Text());
  // The folder is as unwritable as in the test above, yet without a view the answer is false.
  EXPECT_FALSE(SayIfSettingsFolderUnwritable((dir / "gone\\FiscalServer.ini").c_str(), nullptr)) << "no view";
}

}  // namespace
