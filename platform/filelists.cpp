// SPDX-License-Identifier: MIT
#include "filelists.h"

#include "vberror.h"
#include "winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace vx {

namespace {

// The drive, folder and file list boxes read the host's file system but speak in Windows paths.
// Both setPath methods pass the given text through ExistingFolder, which raises before any state
// changes, then store the path, rebuild the rows in fill() and call the handler last, so the
// handler sees the finished list. Clearing and refilling makes Qt send selection signals of its
// own; settingUp_ and filling_ keep those from reaching Change and Click.
QChar DriveLetterOf(const QString& text) {
    return text.isEmpty() ? QChar() : text.at(0).toLower();
}

// c and z count as mapped without a look at the disk. The null character that stands for empty
// text is no letter, so it gives false.
bool DriveMapped(QChar letter) {
    if (letter == QLatin1Char('c') || letter == QLatin1Char('z')) return true;
    if (!letter.isLetter()) return false;
    return QFileInfo(winpath::driveDir(letter)).isDir();
}

QStringList MappedDrives() {
    QStringList drives;
    for (char l = 'a'; l <= 'z'; ++l)
        if (DriveMapped(QLatin1Char(l))) drives << QString(QLatin1Char(l)) + QLatin1Char(':');
    return drives;
}

QString RootOf(QChar letter) {
    return QString(letter) + QStringLiteral(":\\");
}

// "c:\logs\" -> "c:\logs"; a root keeps its "\".
QString Normal(QString p) {
    // The limit of 3 keeps a root whole: "C:\" stays three characters long and leaves as "c:\",
    // and "C:" gains its "\" below.
    while (p.size() > 3 && p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    if (p.size() == 2 && p.at(1) == QLatin1Char(':')) p += QLatin1Char('\\');
    if (!p.isEmpty()) p[0] = p.at(0).toLower();
    return p;
}

} // namespace

QString DriveCurrentFolder(QChar letter) {
    letter = letter.toLower();
    const QString cwd = winpath::fromHost(QDir::currentPath());
    if (DriveLetterOf(cwd) == letter) return Normal(cwd);
    return RootOf(letter);
}

// ---- DriveListBox --------------------------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent), Control(this) {
    Refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        // Runs for the user's choice and for setDrive alike, but not while Refresh rebuilds the
        // items.
        if (!settingUp_ && Change) Change();
    });
}

void DriveListBox::Refresh() {
    // Read before clear(), which empties the current text. If that drive is gone afterwards, the
    // first mapped drive is selected, without a call to Change.
    const QString keep = Drive();
    settingUp_ = true;
    clear();
    addItems(MappedDrives());
    const int i = findText(keep);
    setCurrentIndex(i >= 0 ? i : 0);
    settingUp_ = false;
}

QString DriveListBox::Drive() const {
    return currentText();
}

void DriveListBox::setDrive(const QString& drive) {
    const QChar l = DriveLetterOf(drive);
    if (!DriveMapped(l)) throw VbError(68, QStringLiteral("Device unavailable"));
    const QString item = QString(l) + QLatin1Char(':');
    // The drive may have been mapped since the items were last read. Refresh brings it in
    // silently, and the selection below then reports the change.
    if (findText(item) < 0) Refresh();
    setCurrentIndex(findText(item));
}

// ---- DirListBox ----------------------------------------------------------------------------

// A folder a list box is set to, in its own spelling as the file system has it; "c:" alone is the
// drive's current folder. A folder that is not there raises "Path not found".
static QString ExistingFolder(const QString& windowsPath) {
    QString p = windowsPath.trimmed();
    if (p.size() == 2 && p.at(1) == QLatin1Char(':')) p = DriveCurrentFolder(p.at(0));
    const QChar l = DriveLetterOf(p);
    // The length is tested first because at(1) needs a second character.
    if (p.size() < 3 || p.at(1) != QLatin1Char(':') || !DriveMapped(l))
        throw VbError(76, QStringLiteral("Path not found"));
    const QString host = winpath::toHost(p);
    if (!QFileInfo(host).isDir()) throw VbError(76, QStringLiteral("Path not found"));
    // absolutePath drops "." and ".." steps and doubled separators, so one folder isn't stored
    // under several spellings.
    QString canonical = Normal(winpath::fromHost(QDir(host).absolutePath()));
    // The translation back may name another drive; the path as given is kept then, so the box
    // stays on the drive that was asked for.
    if (DriveLetterOf(canonical) != l) canonical = Normal(p); // a drive mapped onto another's folder
    return canonical;
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent), Control(this) {
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // EntryPath returns a copy, which stays valid while setPath clears the rows and entries_.
        // A double click on the folder already shown does nothing.
        const QString p = EntryPath(row(item));
        if (!p.isEmpty() && p != path_) setPath(p);
    });
}

void DirListBox::setPath(const QString& windowsPath) {
    const QString canonical = ExistingFolder(windowsPath);
    // Compared before path_ is overwritten. The same folder in other case is no change, yet the
    // list is still read again.
    const bool changed = canonical.compare(path_, Qt::CaseInsensitive) != 0;
    path_ = canonical;
    fill();
    if (changed && Change) Change();
}

void DirListBox::Refresh() {
    fill();
}

QString DirListBox::EntryPath(int row) const {
    return row >= 0 && row < entries_.size() ? entries_.at(row) : QString();
}

// Keeps entries_ in step with the rows, one path for each, which EntryPath relies on.
void DirListBox::fill() {
    clear();
    entries_.clear();
    if (path_.isEmpty()) return;
    // The folders from the root down to the shown one, each one step further in, then its
    // sub-folders.
    const QStringList parts = path_.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // For "c:\logs\daily" the entries are "c:\", "c:\logs" and "c:\logs\daily", indented by 0, 2
    // and 4 spaces; its sub-folders follow at 6.
    QString at = path_.left(3);
    int depth = 0;
    const auto add = [&](const QString& label, const QString& path, int indent) {
        entries_ << path;
        addItem(QString(indent * 2, QLatin1Char(' ')) + label);
    };
    add(at, at, depth++);
    for (const QString& part : parts) {
        at = at.endsWith(QLatin1Char('\\')) ? at + part : at + QLatin1Char('\\') + part;
        add(part, at, depth++);
    }
    // Must come before the sub-folders are added: here the last row is still the shown folder.
    setCurrentRow(static_cast<int>(entries_.size()) - 1);
    ++reads_;
    QStringList subs =
        QDir(winpath::toHost(path_)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(subs.begin(), subs.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& s : subs)
        add(s, path_.endsWith(QLatin1Char('\\')) ? path_ + s : path_ + QLatin1Char('\\') + s, depth);
}

// ---- FileListBox ---------------------------------------------------------------------------

bool IsWindowsFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c.unicode() < 32) return false;
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
    }
    return true;
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), Control(this) {
    // Builds the matchers for the default pattern, so a setPath without a setPattern before it
    // already filters.
    setPatternMatchers();
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_ && Click) Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick) DblClick();
    });
}

void FileListBox::setPath(const QString& windowsPath) {
    const QString canonical = ExistingFolder(windowsPath);
    const bool changed = canonical.compare(path_, Qt::CaseInsensitive) != 0;
    path_ = canonical;
    fill();
    if (changed && PathChange) PathChange();
}

void FileListBox::setPattern(const QString& pattern) {
    const bool changed = pattern != pattern_;
    pattern_ = pattern;
    // Must precede fill(), which filters with these matchers.
    setPatternMatchers();
    fill();
    if (changed && PatternChange) PatternChange();
}

void FileListBox::Refresh() {
    fill();
}

QString FileListBox::List(int i) const {
    // item() gives null for an index outside the list, hence the empty text here and false in
    // Selected.
    const QListWidgetItem* it = item(i);
    return it ? it->text() : QString();
}

bool FileListBox::Selected(int i) const {
    const QListWidgetItem* it = item(i);
    return it && it->isSelected();
}

void FileListBox::setSelected(int i, bool on) {
    if (QListWidgetItem* it = item(i)) it->setSelected(on);
}

void FileListBox::setMultiSelect(int mode) {
    multiSelect_ = mode;
    // Any mode other than 1 or 2 selects one entry at a time, though MultiSelect() still returns
    // the number given.
    setSelectionMode(mode == 2   ? QAbstractItemView::ExtendedSelection
                     : mode == 1 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
}

void FileListBox::setPatternMatchers() {
    matchers_.clear();
    matchAll_ = false;
    // "Vorlix*.log; *.txt" gives two matchers, the space trimmed. A pattern with no part left,
    // such as ";", lists no files.
    for (const QString& part : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.isEmpty()) continue;
        // "*.*" stands for every file, names without an extension included.
        if (p == QLatin1String("*.*") || p == QLatin1String("*")) matchAll_ = true;
        // The expression is anchored, so a part must match the whole name: "*.log" doesn't take
        // "a.log.old".
        matchers_.emplace_back(QRegularExpression::wildcardToRegularExpression(p),
                               QRegularExpression::CaseInsensitiveOption);
    }
}

void FileListBox::fill() {
    // Held until the names are in, so losing the old selection in clear() doesn't call Click.
    filling_ = true;
    clear();
    if (!path_.isEmpty()) {
        const auto matches = [&](const QString& name) {
            if (matchAll_) return true;
            for (const QRegularExpression& re : matchers_)
                if (re.match(name).hasMatch()) return true;
            return false;
        };
        // One reading of the folder, unsorted: the list sorts the names itself.
        ++reads_;
        QStringList names = QDir(winpath::toHost(path_)).entryList(QDir::Files, QDir::NoSort);
        // The Windows name test applies even when the pattern takes every file.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const QString& n) { return !IsWindowsFileName(n) || !matches(n); }),
                    names.end());
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        addItems(names);
    }
    filling_ = false;
}

} // namespace vx
