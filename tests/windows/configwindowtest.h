// Moved to tests/support/configwindowtest.h; this name stays so tests written against it still build.
#pragma once

#include "tests/support/configwindowtest.h"
