// Resource numbers shared by the resource script and the code.
#pragma once

// Dialogs
#define IDD_ABOUTBOX            100
#define IDD_SETUP               129
#define IDD_LOG                 130
#define IDD_PORT                131

// Icons
#define IDI_MAIN                128
#define IDI_LOG_TAB             132
#define IDI_SETUP_TAB           133
#define IDI_SMALL               135   // NT 5.1 and later
#define IDI_SMALL_OLD           136   // older systems
#define IDI_BUSY                138   // NT 5.1 and later
#define IDI_BUSY_OLD            139   // older systems
#define IDI_STOPPED             140   // tray icon at rest while scanning does not run, NT 5.1 and later
#define IDI_STOPPED_OLD         141   // older systems
#define IDI_PROBLEM             142   // tray icon at rest while scanning runs and a red line is unseen, NT 5.1 and later
#define IDI_PROBLEM_OLD         143   // older systems

// Menus
#define IDR_TRAY_MENU           134
#define IDR_CONTEXT_MENU        137   // popup 0 "Edit" (Log page), popup 1 "List" (Setup page)

// Strings
#define IDS_NO_COM_PORTS        102
#define IDS_NO_FREE_PORTS       103
#define IDS_ENTER_PATH          104
#define IDS_SELECT_LINE         105
#define IDS_SELECT_FOLDER       106
#define IDS_APP_TITLE           107
#define IDS_QUIT_QUESTION       108
#define IDS_ALREADY_RUNNING     109
#define IDS_PATHS_TOO_LONG      110   // port entry dialog: "+" would pass the paths limit
#define IDS_SAVE_FAILED         111   // an apply could not write its settings
#define IDS_FOLDERS_MISSING     112   // port entry dialog: OK with folders that do not exist
#define IDS_KEEP_FOLDERS        113
#define IDS_FINISHING_PRINT     114   // a second start while the first finishes a print before it quits
#define IDS_FILE_GONE           115   // Log page "Show file": the file is nowhere any more
#define IDS_TIP_HIDE            301   // main window buttons: control number + 300
#define IDS_TIP_EXIT            302
#define IDS_TIP_HELP            309
#define IDS_TIP_APPLY           12621

// Controls (tooltip strings share the control's own number)
#define IDC_PORT_LIST           1000
#define IDC_DELETE              1001
#define IDC_ADD                 1002
#define IDC_EDIT                1003
#define IDC_LOG_VIEW            1004
#define IDC_COM_COMBO           1005
#define IDC_PATH                1006
#define IDC_BROWSE_FOLDER       1007  // port entry dialog "..."
#define IDC_ADD_FOLDER          1008  // port entry dialog "+"
#define IDC_CHOOSE_LOG_FILE     1007  // Log page "..."
#define IDC_USE_LOG_FILE        1008
#define IDC_LOG_FILE            1009
#define IDC_ABOUT_TITLE         1011
#define IDC_BALLOON             1012
#define IDC_ENCODING            1013

// Commands: Setup page buttons and tray menu items share these numbers.
#define ID_START                32772
#define ID_STOP                 32773
#define ID_EXIT                 32774
#define ID_RESTORE              32775
#define ID_ABOUT                32776
#define ID_SELECT_ALL           32778
#define ID_SHOW_FILE            32779   // Log page: Explorer at the file a log line names
#define ID_RESTART              32784
#define ID_EDIT_COPY            57634
#define ID_HELP                 57670
