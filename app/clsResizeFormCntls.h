// SPDX-License-Identifier: MIT
// Proportional rescaling of a window's controls: the window's inner size and every control's
// position and size are recorded once; each later resize sets every control to its recorded
// values times the ratio of the new inner size to the recorded one. A control's Tag can limit
// which of its four measures follow ("@" followed by any of T, H, L, W).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace vx {

class Control;
class Form;

class clsResizeFormCntls {
public:
    Form* SourceForm() const { return form_; }
    void setSourceForm(Form* vNewValue) { form_ = vNewValue; }
    void ScaleControls();
    void SizeFormToScreen(std::int16_t& nPercent);
    void ReInitialize();

    // What a Tag lets scale: the Tag upper-cased when it begins with "@", else "@T,H,L,W".
    static QString EffectiveTag(const QString& tag);

    struct Entry {
        Control* control;
        std::int32_t m[4]; // Left, Top, Width, Height (X1, Y1, X2, Y2 for a line)
    };
    const std::vector<Entry>& RecordedControls() const { return table_; }
    std::int32_t RecordedWidth() const { return width_; }
    std::int32_t RecordedHeight() const { return height_; }

private:
    void Record();

    Form* form_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<Entry> table_;
    bool firstTime_ = true;
};

} // namespace vx
