// Settings reaching into the engine and the class library.
#include "settings/ini_file.h"
  #  include "engine/log_file.h"
#include <classlib/cstring.h>
