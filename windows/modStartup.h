// Start-up: the configuration check that makes sure a configuration for this build is stored.
#pragma once

namespace vx {

// Loads the stored configuration into ConfigRecord when one for this build is stored, else asks
// the user to configure now and opens the configuration windows; false when the user cancelled.
bool StartupConfigCheck();

} // namespace vx
