// SPDX-License-Identifier: MIT
// The drive, folder and file list boxes of the forms toolkit. Drives are the drives the prefix maps
// (c:, z: and any drive_<letter> folder of the prefix); paths go in and come out in Windows form.
//
// Setting a drive that is not mapped raises run-time error 68 ("Device unavailable"), setting a
// folder that does not exist error 76 ("Path not found"), as the windows that use these lists
// expect.
#pragma once

#include "controls.h"

#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <functional>
#include <vector>

namespace vx {

// A drive's current folder in Windows form: the process's working folder when it lies on that
// drive, otherwise the drive's root ("c:\").
QString DriveCurrentFolder(QChar letter);

class DriveListBox : public QComboBox, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit DriveListBox(QWidget* parent);

    // "c:", "z:", ...
    QString Drive() const;
    // Takes the drive named by the first character of the text.
    void setDrive(const QString& drive);
    void Refresh();

    std::function<void()> Change;

private:
    bool settingUp_ = false;
};

class DirListBox : public QListWidget, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit DirListBox(QWidget* parent);

    // The folder shown: "c:\" for a root, "c:\logs\daily" below it.
    QString Path() const { return path_; }
    // A drive alone ("c:") means that drive's current folder; a trailing "\" is allowed.
    void setPath(const QString& windowsPath);
    // Reads the folder again.
    void Refresh();
    // The path of a list entry (the folder above, the folder itself, or a sub-folder).
    QString EntryPath(int row) const;
    // How many times the list has read a folder.
    int Reads() const { return reads_; }

    std::function<void()> Change;

private:
    void fill();
    QString path_;
    QStringList entries_;
    int reads_ = 0;
};

// The file list box: the files of a folder whose names match a pattern ("Vorlix*.log", or several
// joined by ";"), matched without regard to case as Windows does, sorted by name. Only names a
// Windows path can address are listed: a host name holding "\", "*", "?" or another character
// Windows forbids could otherwise name some other file once it is put into a path.
class FileListBox : public QListWidget, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit FileListBox(QWidget* parent);

    // The folder listed, in Windows form ("c:\logs"); a folder that does not exist raises error 76.
    QString Path() const { return path_; }
    void setPath(const QString& windowsPath);
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // Reads the folder again; the selection is dropped.
    void Refresh();
    // How many times the list has read a folder.
    int Reads() const { return reads_; }

    int ListCount() const { return count(); }
    QString List(int i) const;
    bool Selected(int i) const;
    void setSelected(int i, bool on);

    // 0 one entry at a time, 1 each click toggles an entry, 2 Shift and Ctrl extend the selection.
    int MultiSelect() const { return multiSelect_; }
    void setMultiSelect(int mode);

    // The selection changed (by the user or by code), as the toolkit's Click reports it.
    std::function<void()> Click;
    std::function<void()> DblClick;
    // The folder changed.
    std::function<void()> PathChange;
    std::function<void()> PatternChange;

private:
    void fill();
    // The pattern's parts as expressions, made once for each pattern rather than per name.
    void setPatternMatchers();
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    std::vector<QRegularExpression> matchers_;
    bool matchAll_ = false;
    int reads_ = 0;
    int multiSelect_ = 0;
    bool filling_ = false;
};

// True when the name could stand as a file name in a Windows path.
bool IsWindowsFileName(const QString& name);

} // namespace vx
