// The class library reaching into the product.
#pragma once
#include "classlib/wnd.h"
#include "settings/settings_keys.h"
