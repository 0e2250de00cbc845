// Resource numbers of the class library tests' own templates, menus and strings.
#pragma once

#define IDD_TEST_PAGE_ONE   201
#define IDD_TEST_PAGE_TWO   202
#define IDD_TEST_DIALOG     203

#define IDC_T_CHECK         1101
#define IDC_T_EDIT          1102
#define IDC_T_COMBO         1103
#define IDC_T_LOCAL         1104
#define IDC_T_RADIO1        1105
#define IDC_T_RADIO2        1106
#define IDC_T_RADIO3        1107
#define IDC_T_AFTER_RADIOS  1108
#define IDC_T_LIST          1201
#define IDC_T_TEXT2         1202

#define ID_T_TO_SHEET       32790   // a page button the page leaves to the sheet
#define ID_T_PAGE_OWN       32791   // in the passed-on range, but served by the page itself
#define ID_T_SHEET_RANGE_LO 32800   // the sheet serves 32800..32809 as a range
#define ID_T_SHEET_RANGE_HI 32809

#define IDM_T_MENU          2101
#define ID_T_MENU_FIRST     40001
#define ID_T_MENU_SECOND    40002
#define ID_T_MENU_THIRD     40003

#define IDS_T_LONG          2001
#define IDS_T_FORMAT        2002
