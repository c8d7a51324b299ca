// Moved to tests/support/windowstest.h; this name stays so tests written against it still build.
#pragma once

#include "tests/support/windowstest.h"
