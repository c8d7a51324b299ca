// SPDX-License-Identifier: MIT
#include "scripteddialogs.h"

#include <QPrinter>

namespace vx {

// Answers the common dialogs from queues filled by the test, so no dialog opens. Each call first
// records its request and then takes the oldest answer of its kind; an empty queue counts as
// Cancel. The host installs itself on construction and, if still installed, restores the previous
// one on destruction.
ScriptedCommonDialogHost::ScriptedCommonDialogHost() : previous_(&commonDialogHost()) {
    setCommonDialogHost(this);
}

ScriptedCommonDialogHost::~ScriptedCommonDialogHost() {
    if (&commonDialogHost() == this) setCommonDialogHost(previous_);
}

std::optional<QString> ScriptedCommonDialogHost::fileDialog(const FileDialogRequest& r) {
    fileRequests.push_back(r);
    if (files_.empty()) return std::nullopt;
    // The flag tells a queued Cancel from a path; both use up one answer.
    const auto [ok, path] = files_.front();
    files_.pop_front();
    if (!ok) return std::nullopt;
    return path;
}

std::optional<std::int32_t> ScriptedCommonDialogHost::colorDialog(const ColorDialogRequest& r) {
    colorRequests.push_back(r);
    if (colors_.empty()) return std::nullopt;
    auto a = colors_.front();
    colors_.pop_front();
    return a;
}

std::optional<FontChoice> ScriptedCommonDialogHost::fontDialog(const FontDialogRequest& r) {
    fontRequests.push_back(r);
    if (fonts_.empty()) return std::nullopt;
    auto a = fonts_.front();
    fonts_.pop_front();
    return a;
}

bool ScriptedCommonDialogHost::printerDialog(QWidget*) {
    ++printerRequests;
    if (printers_.empty()) return false;
    const bool a = printers_.front();
    printers_.pop_front();
    return a;
}

bool ScriptedCommonDialogHost::printerDialog(QPrinter& printer, std::int32_t flags, QWidget* owner) {
    printerFlags.push_back(flags);
    // Goes through the other overload, so this call also raises printerRequests and draws on the
    // same answer queue. On Cancel the caller's printer is left untouched.
    const bool ok = printerDialog(owner);
    if (ok && !printToPdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToPdf);
    }
    return ok;
}

} // namespace vx
