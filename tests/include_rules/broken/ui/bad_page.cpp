// A page wiring the engine's insides; run control's header is its face.
#include "engine/run_control.h"
#include "engine/engine_globals.h"
#include "engine/receipt_ledger.h"
