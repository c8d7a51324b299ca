// SPDX-License-Identifier: MIT
#include "testclock.h"

namespace vx {

// Stands in for the current clock until destroyed, moving only on request.
TestClock::TestClock(const QDateTime& start, std::uint32_t tick)
    : now_(start), tick_(tick), previous_(&clock()) {
    setClock(this);
}

TestClock::~TestClock() {
    if (&clock() == this) setClock(previous_ == this ? nullptr : previous_);
}

void TestClock::advance(std::int64_t ms) {
    now_ = now_.addMSecs(ms);
    // Unsigned arithmetic wraps: 0xFFFFFFFF advanced by 2 gives 1.
    tick_ += static_cast<std::uint32_t>(ms);
}

} // namespace vx
