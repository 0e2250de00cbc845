// The settings in force that the pages publish for the main window and run control.
#pragma once

#include <cstddef>
#include <vector>

#include "classlib/cstring.h"
#include "classlib/list_ctrl.h"
#include "settings/job_table_store.h"
#include "settings/settings_keys.h"
#include "ui/run_commands.h"

// The effective log file path: empty means no log file. Written only by the Log page (CLog): the
// stored option when the page is created, before any command runs, and again at every apply.
// Start opens it.
extern CString g_strLogFile;
// The balloon option in force (0 or 1). Written only by the Setup page (CTest): at its creation
// and at every apply.
extern int g_bBalloon;
// The Setup page's job table (its list view). Written only by the Setup page (CTest): set when its
// window is created, nullptr before and after. Borrowed: the page owns the list.
extern CListCtrl* g_pPortList;
// Run control as the window, its pages and its tray ask it whether scanning runs. Written only by
// the main window (CHighColorPropertySheet): set when its window is initialised, nullptr before
// and after. Borrowed: the main window's owner owns it.
extern IRunCommands* g_pRunCommands;

// What g_pRunCommands says; false without one.
bool ScanningNow();

// The most characters of a paths text that a job takes, at Start and at the next load.
constexpr size_t kMaxPathsLength = kPathRoom - 1;

// The job table's rows in the list's order, as Start hands them to the scan workers: label from
// column 0, paths from column 1 cut to kMaxPathsLength characters.
std::vector<JobRow> ReadJobRows(const CListCtrl& list);
// The same rows with each paths text in full, as an apply stores them.
std::vector<JobRow> ReadFullJobRows(const CListCtrl& list);
