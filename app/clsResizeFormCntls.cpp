// SPDX-License-Identifier: MIT
#include "clsResizeFormCntls.h"

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/system.h"

#include <QWidget>
#include <cmath>

namespace vx {

QString clsResizeFormCntls::EffectiveTag(const QString& tag) {
    const QString t = tag.toUpper();
    if (!t.isEmpty() && t.startsWith(QLatin1Char('@'))) return t;
    return QStringLiteral("@T,H,L,W");
}

void clsResizeFormCntls::Record() {
    table_.clear();
    if (!form_) return;
    width_ = static_cast<std::int32_t>(std::lround(form_->ScaleWidth()));
    height_ = static_cast<std::int32_t>(std::lround(form_->ScaleHeight()));
    // The controls stand on the client area; the menu bar and the status bar are placed by the
    // window itself. A timer is no widget and so never appears here.
    const auto widgets = form_->client()->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        Control* c = Control::Of(w);
        if (!c || c->widget() != w) continue;
        const auto whole = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
        if (const auto* line = dynamic_cast<const Line*>(c))
            table_.push_back(
                {c, {whole(line->X1()), whole(line->Y1()), whole(line->X2()), whole(line->Y2())}});
        else
            table_.push_back({c, {whole(c->Left()), whole(c->Top()), whole(c->Width()), whole(c->Height())}});
    }
    firstTime_ = false;
}

void clsResizeFormCntls::ReInitialize() {
    Record();
}

void clsResizeFormCntls::ScaleControls() {
    if (!form_) return;
    if (firstTime_) {
        Record();
        return;
    }
    if (form_->WindowState() == vbMinimized) return;
    // A recorded size of 0 gives no ratio: that direction is left as it is.
    const bool scaleV = height_ != 0;
    const bool scaleH = width_ != 0;
    const double ratioV = scaleV ? form_->ScaleHeight() / height_ : 1.0;
    const double ratioH = scaleH ? form_->ScaleWidth() / width_ : 1.0;
    for (const Entry& e : table_) {
        const QString tag = EffectiveTag(e.control->Tag());
        if (auto* line = dynamic_cast<Line*>(e.control)) {
            // T moves Y1, H moves Y2, L moves X1, W moves X2.
            if (scaleV && tag.contains(QLatin1Char('T'))) line->setY1(e.m[1] * ratioV);
            if (scaleV && tag.contains(QLatin1Char('H'))) line->setY2(e.m[3] * ratioV);
            if (scaleH && tag.contains(QLatin1Char('L'))) line->setX1(e.m[0] * ratioH);
            if (scaleH && tag.contains(QLatin1Char('W'))) line->setX2(e.m[2] * ratioH);
            continue;
        }
        if (scaleV && tag.contains(QLatin1Char('T'))) e.control->setTop(e.m[1] * ratioV);
        if (scaleV && tag.contains(QLatin1Char('H'))) e.control->setHeight(e.m[3] * ratioV);
        if (scaleH && tag.contains(QLatin1Char('L'))) e.control->setLeft(e.m[0] * ratioH);
        if (scaleH && tag.contains(QLatin1Char('W'))) e.control->setWidth(e.m[2] * ratioH);
    }
}

void clsResizeFormCntls::SizeFormToScreen(std::int16_t& nPercent) {
    if (!form_) return;
    form_->setWidth(std::floor(nPercent / 100.0 * sys::ScreenWidthTwips()));
    form_->setHeight(std::floor(nPercent / 100.0 * sys::ScreenHeightTwips()));
}

} // namespace vx
