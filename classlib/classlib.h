// The class library layer in one include: every class the windows of the program are built on.
#pragma once

#include "classlib/cmd_target.h"
#include "classlib/combo_box.h"
#include "classlib/cstring.h"
#include "classlib/dialog.h"
#include "classlib/file_dialog.h"
#include "classlib/image_list.h"
#include "classlib/list_ctrl.h"
#include "classlib/menu.h"
#include "classlib/message_box.h"
#include "classlib/message_map.h"
#include "classlib/property_page.h"
#include "classlib/property_sheet.h"
#include "classlib/tooltips.h"
#include "classlib/win_app.h"
#include "classlib/wnd.h"
