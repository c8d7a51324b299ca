// Moved to tests/support/printers.h; this name stays so tests written against it still build.
#pragma once

#include "tests/support/printers.h"
