// SPDX-License-Identifier: MIT
// Run-on-boot registration: the value VorlixRunMe in the start-up keys of the registry (Run for
// every start, RunOnce for the next start only), which the session's autostart follows.
#pragma once

#include <QString>
#include <cstdint>

namespace vx {

class clsRunOnBootOnceAlways {
public:
    std::int16_t SetRunMeAlways(const QString& PathAndName);
    std::int16_t SetRunMeOnce(const QString& PathAndName);
    std::int16_t SetRunMeNever();
    std::int16_t SetRunMeAlwaysServices(const QString& PathAndName);
    std::int16_t SetRunMeOnceServices(const QString& PathAndName);
};

} // namespace vx
