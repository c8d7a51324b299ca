// SPDX-License-Identifier: MIT
#pragma once

#include "platform/msgbox.h"

#include <deque>
#include <functional>
#include <vector>

namespace vx {

// For tests: answers boxes from a queue (the default button when the queue is empty) and keeps
// every box shown. Installs itself while it lives.
class ScriptedMsgBoxHost : public MsgBoxHost {
public:
    ScriptedMsgBoxHost();
    ~ScriptedMsgBoxHost() override;
    ScriptedMsgBoxHost(const ScriptedMsgBoxHost&) = delete;
    ScriptedMsgBoxHost& operator=(const ScriptedMsgBoxHost&) = delete;

    int show(const MsgBoxRequest& request) override;

    // Queues the answer to the next box.
    void answer(int code) { answers_.push_back(code); }
    // Runs when a box is shown, before it is answered (may queue answers, inspect state, ...).
    void onShow(std::function<void(const MsgBoxRequest&)> f) { onShow_ = std::move(f); }

    const std::vector<MsgBoxRequest>& shown() const { return shown_; }
    std::vector<QString> prompts() const;
    std::size_t count() const { return shown_.size(); }
    const MsgBoxRequest& last() const { return shown_.back(); }
    void clear() { shown_.clear(); }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    std::deque<int> answers_;
    std::vector<MsgBoxRequest> shown_;
    std::function<void(const MsgBoxRequest&)> onShow_;
    MsgBoxHost* previous_;
};

} // namespace vx
