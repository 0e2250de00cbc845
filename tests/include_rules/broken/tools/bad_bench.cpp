// A benchmark wiring a pass by hand instead of starting a run.
#include "engine/activity_log.h"
#include "engine/engine_tray.h"
#include "engine/folder_pass.h"
