// SPDX-License-Identifier: MIT
// A stand-in for the main window's controls that the engine writes: it records every caption
// and every switch of the timer, and owns a widget the engine's boxes name as their owner.
#pragma once

#include "scheduler/relaydata.h"

#include <QString>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

namespace vx::test {

class RecordingRelayView : public RelayView {
public:
    void SetInvertCaption(int slot, const QString& text) override { invert.push_back({slot, text}); }
    void SetTotalTimeCaption(int slot, const QString& text) override { caption[slot] = text; }
    void SetTimerEnabled(bool on) override { timerCalls.push_back(on); }
    QWidget* Owner() const override { return const_cast<QWidget*>(&owner); }

    // The invert captions in the order they were set.
    std::vector<std::pair<int, QString>> invert;
    // The last total-time caption of each slot.
    std::map<int, QString> caption;
    // Every SetTimerEnabled, in order.
    std::vector<bool> timerCalls;
    QWidget owner;
};

} // namespace vx::test
