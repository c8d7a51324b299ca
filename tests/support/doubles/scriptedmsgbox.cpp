// SPDX-License-Identifier: MIT
#include "scriptedmsgbox.h"

namespace vx {

// Takes the place of the current message box host until destroyed, recording each request before
// answering it.
ScriptedMsgBoxHost::ScriptedMsgBoxHost() : previous_(&msgBoxHost()) {
    setMsgBoxHost(this);
}

ScriptedMsgBoxHost::~ScriptedMsgBoxHost() {
    // A host installed later stays in place.
    if (&msgBoxHost() == this) setMsgBoxHost(previous_);
}

int ScriptedMsgBoxHost::show(const MsgBoxRequest& request) {
    shown_.push_back(request);
    // Runs before the queue is checked, so an answer it queues can serve this box.
    if (onShow_) onShow_(request);
    if (answers_.empty()) return request.defaultButton();
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

std::vector<QString> ScriptedMsgBoxHost::prompts() const {
    std::vector<QString> p;
    for (const auto& r : shown_)
        p.push_back(r.prompt);
    return p;
}

} // namespace vx
