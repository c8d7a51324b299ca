// SPDX-License-Identifier: MIT
// The time-of-day parser on any text. A text it accepts is a time of day (0..86399 seconds),
// holds nothing but ASCII digits, separators, white space and am/pm,
// reads the same in any letter case, and the "HH:MM:SS" form of that time parses to the same
// seconds. The form of any second count parses to that count modulo one day.
#include "fuzz/fuzzsupport.h"
#include "scheduler/timeparse.h"

#include <cstring>

using vx::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(vx::fuzz::Bytes(data, size));
    const std::optional<int> t = vx::ParseTimeOfDay(text);
    if (t) {
        Check(*t >= 0 && *t <= 86399, "a parsed time is in 0..86399");
        Check(vx::ParseTimeOfDay(vx::FormatHMS(*t)) == t, "FormatHMS then parsing gives the same seconds");
        for (QChar c : text.trimmed())
            Check(c.isSpace() || QLatin1String("0123456789:/-aApPmM").contains(c),
                  "an accepted time holds only digits, separators, white space and am/pm");
        Check(vx::ParseTimeOfDay(text.toUpper()) == t && vx::ParseTimeOfDay(text.toLower()) == t,
              "letter case does not change a time");
    }

    if (size >= sizeof(int)) {
        int n = 0;
        std::memcpy(&n, data, sizeof n);
        const int day = ((n % 86400) + 86400) % 86400;
        const QString formatted = vx::FormatHMS(n);
        Check(formatted.size() == 8, "FormatHMS gives HH:MM:SS");
        Check(vx::ParseTimeOfDay(formatted) == day, "FormatHMS of any count parses to it modulo a day");
    }
    return 0;
}
