// Allowed: the class library's own headers and the system's.
#pragma once
#include <windows.h>
#include "classlib/wnd.h"
#include "wnd_helpers.h"
