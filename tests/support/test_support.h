// Shared test helpers: real folders and files, the sender stand-in's journal and receipts.
#pragma once

#include "tools/test_kit/files.h"
#include "tools/test_kit/sender_journal.h"
