// SPDX-License-Identifier: MIT
#include "frmAbout.h"

#include "app/clsLoadCustomResource.h"
#include "app/formpositions.h"
#include "appversion.h"
#include "formkeys.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "resources/icons.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>

namespace vx {

namespace {

// Builds a fixed-size dialog, fills its texts when it loads and launches an external tool on
// request. The constructor creates and connects the controls, while Form_Load supplies the
// captions, the icon and two rich-text documents, which travel from the resources through a file
// on disk that is deleted once read. For the tool, StartSysInfo gets a path from the registry
// through GetKeyValue and passes it to StartProgram, with one message for the failures. File paths
// are kept in Windows form and turned into host paths just before Qt uses them.
const QString kSansSerif = QStringLiteral("MS Sans Serif");

// An empty path means there is nothing to delete. The result of the removal is ignored, so a file
// that stays behind causes no message.
void DeleteWindowsFile(const QString& windowsPath) {
    if (!windowsPath.isEmpty()) QFile::remove(winpath::toHost(windowsPath));
}

} // namespace

// Requires a regular file with execute permission, then starts it without arguments and with its
// own folder as the working directory. Being detached, the program keeps running after this one
// ends.
bool StartProgram(const QString& windowsPath) {
    const QString host = winpath::toHost(windowsPath);
    const QFileInfo fi(host);
    if (!fi.isFile() || !fi.isExecutable()) return false;
    return QProcess::startDetached(host, {}, fi.absolutePath());
}

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout")) {
    setBorderStyle(vbFixedDouble);
    setClientSizeTwips(6480, 4545);

    lblTitle = new Label(client());
    lblTitle->setName(QStringLiteral("lblTitle"));
    lblTitle->Move(240, 180, 6000, 420);
    lblTitle->setFont(kSansSerif, 13.5, true);

    lblVersion = new Label(client());
    lblVersion->setName(QStringLiteral("lblVersion"));
    lblVersion->Move(240, 660, 2400, 225);
    lblVersion->setFont(kSansSerif, 8.25);

    rtbAboutDescription = new RichTextBox(client());
    rtbAboutDescription->setObjectName(QStringLiteral("rtbAboutDescription"));
    rtbAboutDescription->setGeometry(TwipsToPixelsX(240), TwipsToPixelsY(1020), TwipsToPixelsX(6000),
                                     TwipsToPixelsY(1800));
    rtbAboutWarning = new RichTextBox(client());
    rtbAboutWarning->setObjectName(QStringLiteral("rtbAboutWarning"));
    rtbAboutWarning->setGeometry(TwipsToPixelsX(240), TwipsToPixelsY(2940), TwipsToPixelsX(6000),
                                 TwipsToPixelsY(960));

    cmdSysInfo = new CommandButton(client(), QStringLiteral("&System Info..."));
    cmdSysInfo->setName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->Move(3420, 4020, 1455, 375);
    cmdOK = new CommandButton(client(), QStringLiteral("OK"));
    cmdOK->setName(QStringLiteral("cmdOK"));
    cmdOK->Move(5025, 4020, 1215, 375);
    // OK is the default and the cancel button: Enter and Esc both close the window.
    cmdOK->setDefault(true);
    cmdOK->setCancel(true);

    connect(cmdOK, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
}

// An empty path from LoadRTFResource leaves the box blank but still read-only. Otherwise the file
// has to last until LoadFile returns, which is why it is deleted at the end.
void frmAbout::LoadDocument(RichTextBox* box, int id, const QString& type) {
    const QString file = clsLoadCustomResource().LoadRTFResource(id, type);
    if (!file.isEmpty()) box->LoadFile(file, true);
    box->setReadOnly(true);
    DeleteWindowsFile(file);
}

void frmAbout::Form_Load() {
    const QIcon icon = LoadResIcon(resid::IconAbout);
    if (!icon.isNull()) setWindowIcon(icon);
    setWindowTitle(QStringLiteral("About ") + AppTitle());
    lblVersion->setCaption(AppVersionText());
    lblVersion->setAutoSize(true);
    lblTitle->setCaption(AppTitle());
    LoadDocument(rtbAboutDescription, resid::DocAboutDescription, QStringLiteral("rtfAboutDescription"));
    LoadDocument(rtbAboutWarning, resid::DocAboutWarning, QStringLiteral("rtfAboutWarning"));
    FormPositionRestore(*this);
}

void frmAbout::Form_Unload(bool&) {
    FormPositionSave(*this);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    if (!PressDefaultOrCancel(e, cmdOK, cmdOK)) Form::keyPressEvent(e);
}

// The first registry value is used as the full program path, the second as a folder: C:\Tools
// becomes C:\Tools\MSINFO32.EXE. The second is consulted when the first cannot be read, not when
// its program fails to start.
void frmAbout::StartSysInfo() {
    const reg::HKEY HKLM = reg::HKEY_LOCAL_MACHINE;
    bool started = false;
    QString SysInfoPath;
    if (GetKeyValue(HKLM, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                    SysInfoPath)) {
        started = StartProgram(SysInfoPath);
    } else if (GetKeyValue(HKLM, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), SysInfoPath)) {
        const QString exe = SysInfoPath + QStringLiteral("\\MSINFO32.EXE");
        if (QFileInfo::exists(winpath::toHost(exe))) started = StartProgram(exe);
    }
    if (!started) MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly);
}

bool frmAbout::GetKeyValue(reg::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                           QString& KeyVal) {
    constexpr std::uint32_t KEY_ALL_ACCESS_MASK = 0x2003F;
    reg::HKEY hKey = 0;
    if (reg::RegOpenKeyEx(KeyRoot, KeyName, KEY_ALL_ACCESS_MASK, &hKey) != reg::ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    QByteArray buf(1024, '\0');
    // Goes in as the room in buf and comes back as the length of the value.
    std::uint32_t size = 1024;
    std::uint32_t type = 0;
    if (reg::RegQueryValueEx(hKey, SubKeyRef, &type, &buf, &size) != reg::ERROR_SUCCESS) {
        KeyVal.clear();
        reg::RegCloseKey(hKey);
        return false;
    }
    QByteArray value = buf.left(static_cast<int>(size));
    if (!value.isEmpty() && value.endsWith('\0')) value.chop(1);
    if (type == reg::REG_SZ) {
        // The registry keeps its texts in UTF-8.
        KeyVal = QString::fromUtf8(value);
    } else if (type == reg::REG_DWORD) {
        // The little-endian number, as a decimal text.
        std::uint32_t n = 0;
        // Reads buf rather than value, which may have lost a zero top byte above. Bytes 2C 01 00
        // 00 give 44 + 256 = 300; the cast to an unsigned byte keeps bytes from 80 hex up from
        // spreading sign bits.
        for (int i = 0; i < 4 && i < buf.size(); ++i)
            n |= std::uint32_t(std::uint8_t(buf[i])) << (8 * i);
        KeyVal = QString::number(n);
    }
    reg::RegCloseKey(hKey);
    return true;
}

} // namespace vx
