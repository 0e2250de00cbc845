// Breaks the rules twice and keeps one include that is allowed.
#pragma once
#include <windows.h>
#include "settings/ini_file.h"
#include "ui/main_sheet.h"
#include "../ui/log_page.h"
