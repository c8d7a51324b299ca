// The drive and folder list boxes of the forms toolkit. Drives are the drives the prefix maps
// (c:, z: and any drive_<letter> folder of the prefix); paths go in and come out in Windows form.
//
// Setting a drive that is not mapped raises run-time error 68 ("Device unavailable"), setting a
// folder that does not exist error 76 ("Path not found"), as the windows that use these lists
// expect.
#pragma once

#include "controls.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>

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

    std::function<void()> Change;

private:
    void fill();
    QString path_;
    QStringList entries_;
};

} // namespace vx
