// A small sheet of two pages from the test templates, used the way the program's windows use theirs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classlib/classlib.h"

namespace classlib_tests {

// Everything the pages and the sheet saw, in order.
using CallLog = std::vector<std::string>;

// A page with a message map and data exchange: a check box, a text, a combo index and a radio
// group; its changes mark it modified.
class CFirstPage : public CPropertyPage {
 public:
  explicit CFirstPage(CallLog& log);
  const MessageMap* GetMessageMap() const override;

  int m_bCheck = 0;
  CString m_strText;
  int m_nChoice = 0;
  int m_nRadio = 0;
  int m_nChanges = 0;
  bool m_bRefuseApply = false;
  bool m_bControlsExistedAtInit = false;

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  void OnReset() override;

 private:
  void OnSettingChanged();
  void OnLocal();
  void OnOwn();
  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

  CallLog& m_log;
};

// A page with a list view bound as a control and a notification from it.
class CSecondPage : public CPropertyPage {
 public:
  explicit CSecondPage(CallLog& log);
  const MessageMap* GetMessageMap() const override;

  CListCtrl m_list;
  CString m_strText;

 protected:
  void DoDataExchange(bool save) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;

 private:
  void OnItemChanged(NMHDR* hdr, LRESULT* result);
  void OnTextChanged();

  CallLog& m_log;
};

// A sheet with its own OnInitDialog and table. The test's scenario runs inside the modal loop,
// from a message the sheet posts to itself in OnInitDialog; when it returns the sheet ends with
// IDCANCEL unless the scenario ended it already, so a failed assertion never leaves it open.
class CTestSheet : public CPropertySheet {
 public:
  CTestSheet(CallLog& log, std::function<void(CTestSheet&)> scenario);
  const MessageMap* GetMessageMap() const override;

  // Run by the IDCANCEL entry instead of the system's Cancel, like a quit question.
  std::function<void()> onCancelButton;
  bool m_bBothPagesAtInit = false;
  bool m_bStartPageAtInit = false;

 protected:
  BOOL OnInitDialog() override;

 private:
  LRESULT OnRunScenario(WPARAM, LPARAM);
  void OnToSheet();
  void OnRange(UINT id);
  void OnCancelOwn();
  bool OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

  CallLog& m_log;
  std::function<void(CTestSheet&)> m_scenario;
};

}  // namespace classlib_tests
