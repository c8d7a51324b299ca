// A second process for the registry tests.
//   regtool set NAME COUNT        sets NAME1..NAMECOUNT under HKLM\SOFTWARE\Vorlix\Test, one call each
//   regtool churn PAYLOAD_BYTES   rewrites Counter and a large Payload for ever (killed by the test)
#include "platform/registry.h"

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
    std::fprintf(stderr, "usage: regtool set NAME COUNT | churn BYTES\n");
    return 2;
}
