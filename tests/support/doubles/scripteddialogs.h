// SPDX-License-Identifier: MIT
#pragma once

#include "platform/commondialog.h"

#include <deque>
#include <optional>
#include <vector>

namespace vx {

// For tests: answers from queues (Cancel when a queue is empty) and keeps what was asked.
class ScriptedCommonDialogHost : public CommonDialogHost {
public:
    ScriptedCommonDialogHost();
    ~ScriptedCommonDialogHost() override;
    ScriptedCommonDialogHost(const ScriptedCommonDialogHost&) = delete;
    ScriptedCommonDialogHost& operator=(const ScriptedCommonDialogHost&) = delete;

    std::optional<QString> fileDialog(const FileDialogRequest& r) override;
    std::optional<std::int32_t> colorDialog(const ColorDialogRequest& r) override;
    std::optional<FontChoice> fontDialog(const FontDialogRequest& r) override;
    bool printerDialog(QWidget* owner) override;
    // OK on a caller's printer points it at printToPdf (a host path) when that is set.
    bool printerDialog(QPrinter& printer, std::int32_t flags, QWidget* owner) override;

    // A path answers OK with that file; nothing answers Cancel.
    void answerFile(std::optional<QString> windowsPath) {
        files_.push_back({windowsPath.has_value(), windowsPath.value_or(QString())});
    }
    void answerColor(std::optional<std::int32_t> c) { colors_.push_back(c); }
    void answerFont(std::optional<FontChoice> f) { fonts_.push_back(std::move(f)); }
    void answerPrinter(bool ok) { printers_.push_back(ok); }

    std::vector<FileDialogRequest> fileRequests;
    std::vector<ColorDialogRequest> colorRequests;
    std::vector<FontDialogRequest> fontRequests;
    int printerRequests = 0;
    std::vector<std::int32_t> printerFlags; // of each dialog shown on a caller's printer
    QString printToPdf;

private:
    std::deque<std::pair<bool, QString>> files_;
    std::deque<std::optional<std::int32_t>> colors_;
    std::deque<std::optional<FontChoice>> fonts_;
    std::deque<bool> printers_;
    CommonDialogHost* previous_;
};

} // namespace vx
