#include "modRelayStructures.h"

namespace vx {

ConfigRecordType ConfigRecord;

QString ConfigVersionText() {
    return ConfigVersionTag + QStringLiteral("|.b%1.r%2.t%3")
                                  .arg(HighestBoardIndex)
                                  .arg(HighestRelayIndex)
                                  .arg(HighestPairIndex);
}

} // namespace vx
