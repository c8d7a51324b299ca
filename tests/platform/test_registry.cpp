#include "platform/registry.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace vx {
namespace {

using namespace vx::reg;

class RegistryTest : public test::PrefixTest {
protected:
    QString hive() const { return HiveFile(HKEY_LOCAL_MACHINE); }

    void writeHive(const QByteArray& text) const { prefix.writeFile(hive(), text); }

    QByteArray hiveText() const {
        QFile f(hive());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The text of a REG_SZ value, or "<missing>".
    QString get(const QString& key, const QString& name, HKEY root = HKEY_LOCAL_MACHINE) const {
        HKEY k = 0;
        if (RegOpenKeyEx(root, key, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return QStringLiteral("<no key>");
        std::uint32_t type = 0, size = 0;
        QString out = QStringLiteral("<missing>");
        if (RegQueryValueEx(k, name, &type, nullptr, &size) == ERROR_SUCCESS) {
            QByteArray data;
            RegQueryValueEx(k, name, &type, &data, &size);
            out = QString::fromUtf8(data.left(data.size() - 1));
        }
        RegCloseKey(k);
        return out;
    }

    void set(const QString& key, const QString& name, const QString& text,
             HKEY root = HKEY_LOCAL_MACHINE) const {
        HKEY k = 0;
        ASSERT_EQ(RegCreateKeyEx(root, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        QByteArray data = text.toUtf8();
        data.append('\0');
        ASSERT_EQ(RegSetValueEx(k, name, REG_SZ, data), ERROR_SUCCESS);
        RegCloseKey(k);
    }

    QStringList damagedCopies() const {
        return QDir(prefix.path()).entryList({QStringLiteral("system.reg.damaged-*")}, QDir::Files);
    }
};

TEST_F(RegistryTest, WritesReadableRegedit4WithEscapesThatRoundTrip) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFilePath"),
        QStringLiteral("c:\\logs\\"));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Quote"), QStringLiteral("say \"hi\""));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Umlaut"),
        QStringLiteral("Gew\u00e4chshaus"));
    const QString text = QString::fromUtf8(hiveText());
    EXPECT_TRUE(text.startsWith(QStringLiteral("REGEDIT4\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"LogFilePath\"=\"c:\\\\logs\\\\\"\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Quote\"=\"say \\\"hi\\\"\"\r\n")));
    // Every call reads the file afresh, so these come from the text just checked.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFilePath")),
              QStringLiteral("c:\\logs\\"));
    EXPECT_EQ(get(QStringLiteral("software\\VORLIX\\config"), QStringLiteral("quote")),
              QStringLiteral("say \"hi\""));
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Umlaut")),
              QStringLiteral("Gew\u00e4chshaus"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RegistryTest, ReadsHandWrittenHivesWithEitherLineEnd) {
    for (const char* eol : {"\n", "\r\n"}) {
        QByteArray text =
            "REGEDIT4\n\n; written by hand\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n"
            "\"Name\"=\"a\\\\b\"\n\"Five\"=dword:00000005\n\"Blob\"=hex:01,02,\\\n  03\n@=\"default\"\n";
        text.replace("\n", eol);
        writeHive(text);
        HKEY k = 0;
        // The parents of a section written by hand exist too.
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), KEY_QUERY_VALUE, &k),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\Vorlix\\Config\\"),
                               KEY_QUERY_VALUE, &k),
                  ERROR_SUCCESS);
        std::uint32_t type = 0, size = 0;
        QByteArray data;
        ASSERT_EQ(RegQueryValueEx(k, QStringLiteral("Five"), &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(size, 4u);
        size = 16;
        ASSERT_EQ(RegQueryValueEx(k, QStringLiteral("Blob"), &type, &data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_BINARY);
        EXPECT_EQ(data, QByteArray("\x01\x02\x03", 3));
        RegCloseKey(k);
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Name")),
                  QStringLiteral("a\\b"));
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QString()), QStringLiteral("default"));
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(damagedCopies().isEmpty());
}

TEST_F(RegistryTest, CreatesMissingLevelsAndDeletesWholeTrees) {
    set(QStringLiteral("A\\B\\C"), QStringLiteral("v"), QStringLiteral("1"));
    set(QStringLiteral("A\\D"), QStringLiteral("v"), QStringLiteral("2"));
    EXPECT_TRUE(hiveText().contains("[HKEY_LOCAL_MACHINE\\A\\B]"));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("a\\b")), ERROR_SUCCESS);
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A\\B\\C"), KEY_QUERY_VALUE, &k),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(get(QStringLiteral("A\\D"), QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("A\\B")), ERROR_FILE_NOT_FOUND);
    // The two roots live in two files.
    set(QStringLiteral("A\\D"), QStringLiteral("v"), QStringLiteral("user"), HKEY_CURRENT_USER);
    EXPECT_EQ(get(QStringLiteral("A\\D"), QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_TRUE(QFile::exists(HiveFile(HKEY_CURRENT_USER)));
}

TEST_F(RegistryTest, DamagedHiveIsReportedOnceAndKeptAside) {
    const QByteArray damaged =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n\"LoggingOnOff\"=\"1\n";
    writeHive(damaged);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LoggingOnOff")),
              QStringLiteral("<no key>"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(hive())) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("line 4"))) << boxes.last().prompt.toStdString();
    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1);
    QFile kept(prefix.path() + QLatin1Char('/') + copies.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // The program goes on with an empty hive, and says so only once.
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LoggingOnOff"), QStringLiteral("0"));
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LoggingOnOff")),
              QStringLiteral("0"));
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    QProcess a, b;
    a.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("set"), QStringLiteral("A"), QStringLiteral("150")});
    b.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("set"), QStringLiteral("B"), QStringLiteral("150")});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0);
    ASSERT_EQ(b.exitCode(), 0);
    int missing = 0;
    for (int i = 1; i <= 150; ++i)
        for (const char* p : {"A", "B"})
            if (get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QLatin1String(p) + QString::number(i)) !=
                QString::number(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryTest, ProcessKilledWhileWritingLeavesAWholeHive) {
    for (int round = 0; round < 5; ++round) {
        QProcess churn;
        churn.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("churn"), QStringLiteral("200000")});
        ASSERT_TRUE(churn.waitForReadyRead(20000));
        QThread::msleep(50 + 37 * round);
        ::kill(static_cast<pid_t>(churn.processId()), SIGKILL);
        churn.waitForFinished(10000);
        const QString counter = get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QStringLiteral("Counter"));
        const QString payload = get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QStringLiteral("Payload"));
        ASSERT_EQ(boxes.count(), 0u) << "round " << round << ": " << boxes.last().prompt.toStdString();
        ASSERT_TRUE(damagedCopies().isEmpty());
        // Killed before the first value was written: nothing to compare.
        if (counter == QStringLiteral("<no key>") || payload == QStringLiteral("<missing>")) continue;
        // Payload is written first: the hive holds either the same number in both, or the
        // payload one ahead, never a torn value.
        const QString n = payload.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(payload.size(), n.size() + 1 + 200000);
        EXPECT_TRUE(n == counter || n.toLongLong() == counter.toLongLong() + 1)
            << n.toStdString() << " " << counter.toStdString();
    }
}

} // namespace
} // namespace vx
