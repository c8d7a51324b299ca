// Moved to tests/support/frmrelay_fixture.h; this name stays so tests written against it still build.
#pragma once

#include "tests/support/frmrelay_fixture.h"
