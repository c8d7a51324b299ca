// SPDX-License-Identifier: MIT
// A second process for the registry tests.
//   regtool set NAME COUNT        sets NAME1..NAMECOUNT under HKLM\SOFTWARE\Vorlix\Test, one call each
//   regtool churn PAYLOAD_BYTES   rewrites Counter and a large Payload for ever (killed by the test)
//   regtool get NAME              prints the quiet read of NAME under HKLM\SOFTWARE\Vorlix\Config
//   regtool put NAME TEXT         writes NAME under the Config key
//   regtool saveconfig            saves a whole (default) configuration
//   regtool previnstance          prints 1 when another copy runs, else 0; then holds this copy's
//                                 lock until stdin closes
// The commands of the settings store print every message box they show, one line each, as
// "box: <text>".
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/registry.h"
#include "tests/support/doubles/scriptedmsgbox.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

using namespace vx::reg;

static bool setString(const QString& name, const QByteArray& text) {
    HKEY k = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Test"), KEY_ALL_ACCESS, &k) !=
        ERROR_SUCCESS)
        return false;
    QByteArray data = text;
    data.append('\0');
    const bool ok = RegSetValueEx(k, name, REG_SZ, data) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "set") {
        const QString name = QString::fromLocal8Bit(argv[2]);
        const int count = std::atoi(argv[3]);
        for (int i = 1; i <= count; ++i)
            if (!setString(name + QString::number(i), QByteArray::number(i))) return 1;
        return 0;
    }
    if (argc >= 3 && QByteArray(argv[1]) == "churn") {
        const int size = std::atoi(argv[2]);
        std::fprintf(stdout, "ready\n");
        std::fflush(stdout);
        for (long i = 1;; ++i) {
            // Payload and Counter always carry the same number, so a reader can tell a hive
            // that mixes two writes.
            const QByteArray n = QByteArray::number(qlonglong(i));
            HKEY k = 0;
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Test"), KEY_ALL_ACCESS, &k);
            QByteArray payload = n + ':' + QByteArray(size, 'x');
            payload.append('\0');
            QByteArray counter = n;
            counter.append('\0');
            RegSetValueEx(k, QStringLiteral("Payload"), REG_SZ, payload);
            RegSetValueEx(k, QStringLiteral("Counter"), REG_SZ, counter);
            RegCloseKey(k);
        }
    }
    vx::ScriptedMsgBoxHost boxes;
    const auto printBoxes = [&boxes] {
        for (const QString& p : boxes.prompts())
            std::fprintf(
                stdout, "box: %s\n",
                QString(p).replace(QLatin1String("\r\n"), QLatin1String(" / ")).toUtf8().constData());
    };
    if (argc >= 3 && QByteArray(argv[1]) == "get") {
        const QString v = vx::RegistryGetValue(vx::HKEY_LOCAL_MACHINE_ROOT, vx::ConfigKeyRead,
                                               QString::fromLocal8Bit(argv[2]));
        std::fprintf(stdout, "%s\n", v.toUtf8().constData());
        printBoxes();
        return 0;
    }
    if (argc >= 4 && QByteArray(argv[1]) == "put") {
        vx::RegistrySetValue(vx::HKEY_LOCAL_MACHINE_ROOT, vx::ConfigKeyWrite, QStringLiteral("String"),
                             QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        printBoxes();
        return 0;
    }
    if (argc >= 2 && QByteArray(argv[1]) == "saveconfig") {
        vx::clsConfiguration().ConfigurationSaveToReg();
        printBoxes();
        return 0;
    }
    if (argc >= 2 && QByteArray(argv[1]) == "previnstance") {
        std::fprintf(stdout, "%d\n", vx::sys::PrevInstance() ? 1 : 0);
        std::fflush(stdout);
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: regtool set NAME COUNT | churn BYTES | get NAME | put NAME TEXT | saveconfig | "
                 "previnstance\n");
    return 2;
}
