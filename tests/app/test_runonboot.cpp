// SPDX-License-Identifier: MIT
#include "app/clsRunOnBootOnceAlways.h"
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "tests/support/confighome.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QRegularExpression>

namespace vx {
namespace {

// Checks how the program registers itself to run at start-up: a setter writes a value under one of
// four keys, and SetRunMeNever takes it out of all of them, in both roots. Results are read back
// from the registry and from the autostart entries in a scratch configuration folder, which mirror
// Run and RunOnce but not the two service keys. The tests also expect that no message box appears.
const QString kBase = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
const QString kName = QStringLiteral("VorlixRunMe");

class RunOnBootTest : public test::PrefixTest {
protected:
    // Built from the prefix of the base class, which therefore has to exist first.
    test::ScratchConfigHome config{prefix};
    clsRunOnBootOnceAlways boot;

    // A missing key or value comes back as a text, REGKEYNOTFOUND or VALUENAMENOTFOUND, so callers
    // can compare it like any other result.
    QString get(std::uint32_t root, const QString& key, const QString& name = kName) {
        return RegistryGetValue(root, kBase + key, name);
    }
    // Returns the raw bytes of both hive files, so that any rewrite that alters them is noticed,
    // not just a changed value. The placeholder keeps a missing file distinct from an empty one.
    QByteArray hives() const {
        QByteArray out;
        for (auto root : {reg::HKEY_LOCAL_MACHINE, reg::HKEY_CURRENT_USER}) {
            QFile f(reg::HiveFile(root));
            out += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        }
        return out;
    }
};

TEST_F(RunOnBootTest, EachSetterWritesPathBlankAndMarkerIntoItsKey) {
    using Setter = std::int16_t (clsRunOnBootOnceAlways::*)(const QString&);
    struct Case {
        Setter set;
        QString key;
        QString entry; // the autostart entry it makes, "" = none
    };
    const Case cases[] = {
        {&clsRunOnBootOnceAlways::SetRunMeAlways, QStringLiteral("Run"),
         QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop")},
        {&clsRunOnBootOnceAlways::SetRunMeOnce, QStringLiteral("RunOnce"),
         QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop")},
        {&clsRunOnBootOnceAlways::SetRunMeAlwaysServices, QStringLiteral("RunServices"), QString()},
        {&clsRunOnBootOnceAlways::SetRunMeOnceServices, QStringLiteral("RunServicesOnce"), QString()},
    };
    // 14 letters or digits, a blank, and 0x with 8 hex digits: 14 + 1 + 10 = 25 characters, the
    // size expected below.
    const QRegularExpression marker(QStringLiteral("^[a-z0-9]{14} 0x[0-9a-fA-F]{8}$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Each case gets its own prefix; otherwise the value of the previous setter would turn up
        // when the other keys are checked.
        test::ScratchPrefix fresh;
        test::ScratchConfigHome home(fresh);
        EXPECT_EQ((boot.*c.set)(QStringLiteral("C:\\Prog\\Relay")), 0);
        const QString text = get(HKEY_LOCAL_MACHINE_ROOT, c.key);
        ASSERT_TRUE(text.startsWith(QLatin1String("C:\\Prog\\Relay "))) << text.toStdString();
        // The path has 13 characters and the blank is the 14th, so the marker starts at index 14.
        const QString tail = text.mid(14);
        // Checked besides the pattern, because $ also matches before a final line break.
        EXPECT_EQ(tail.size(), 25);
        EXPECT_TRUE(marker.match(tail).hasMatch()) << tail.toStdString();
        for (const char* other : {"Run", "RunOnce", "RunServices", "RunServicesOnce"})
            if (c.key != QLatin1String(other)) {
                // The key itself must be missing: a setter may not even create the other three.
                EXPECT_EQ(get(HKEY_LOCAL_MACHINE_ROOT, QLatin1String(other)), REGKEYNOTFOUND) << other;
            }
        EXPECT_EQ(get(HKEY_CURRENT_USER_ROOT, c.key), REGKEYNOTFOUND);
        EXPECT_EQ(home.entries(), c.entry.isEmpty() ? QStringList() : QStringList{c.entry});
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RunOnBootTest, NeverWithNothingRegisteredChangesNothingAndSaysNothing) {
    // One start-up key exists with another program's value, the others do not exist at all.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kBase + QStringLiteral("Run"), QStringLiteral("String"),
                     QStringLiteral("Other"), QStringLiteral("C:\\other.exe"));
    // Taken after the foreign value is written, so that only SetRunMeNever can cause a difference.
    const QByteArray before = hives();
    const QStringList entries = config.entries();
    EXPECT_EQ(boot.SetRunMeNever(), 0);
    EXPECT_EQ(hives(), before);
    EXPECT_EQ(config.entries(), entries);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RunOnBootTest, NeverRemovesTheValueFromEveryKeyOfBothRootsAndNothingElse) {
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kBase + QStringLiteral("Run"), QStringLiteral("String"),
                     QStringLiteral("Other"), QStringLiteral("C:\\other.exe"));
    boot.SetRunMeOnce(QStringLiteral("C:\\Prog\\Relay"));
    boot.SetRunMeOnceServices(QStringLiteral("C:\\Prog\\Relay"));
    // Placed by another program under the user's own keys.
    for (const char* key : {"Run", "RunServices"})
        RegistrySetValue(HKEY_CURRENT_USER_ROOT, kBase + QLatin1String(key), QStringLiteral("String"), kName,
                         QStringLiteral("C:\\Prog\\Relay"));
    // Makes sure there is something to remove. The RunServices values set above have no entry
    // here.
    ASSERT_EQ(config.entries(), (QStringList{QStringLiteral("vorlix-hkcu-run-VorlixRunMe.desktop"),
                                             QStringLiteral("vorlix-hklm-run-Other.desktop"),
                                             QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop")}));

    boot.SetRunMeNever();
    for (auto root : {HKEY_LOCAL_MACHINE_ROOT, HKEY_CURRENT_USER_ROOT})
        for (const char* key : {"Run", "RunOnce", "RunServices", "RunServicesOnce"}) {
            const QString got = get(root, QLatin1String(key));
            // Both answers are right: a key that was never created is missing, while Run still
            // exists for the other program's value.
            EXPECT_TRUE(got == REGKEYNOTFOUND || got == VALUENAMENOTFOUND) << key << " " << got.toStdString();
        }
    EXPECT_EQ(get(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("Run"), QStringLiteral("Other")),
              QStringLiteral("C:\\other.exe"));
    EXPECT_EQ(config.entries(), QStringList{QStringLiteral("vorlix-hklm-run-Other.desktop")});
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RunOnBootTest, SwitchingFromNextTimeToAlwaysLeavesOneRegistration) {
    boot.SetRunMeNever();
    boot.SetRunMeOnce(QStringLiteral("C:\\Prog\\Relay"));
    boot.SetRunMeNever();
    boot.SetRunMeAlways(QStringLiteral("C:\\Prog\\Relay"));
    // Removing the value leaves the key in place, hence this answer and not REGKEYNOTFOUND.
    EXPECT_EQ(get(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("RunOnce")), VALUENAMENOTFOUND);
    EXPECT_TRUE(
        get(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("Run")).startsWith(QLatin1String("C:\\Prog\\Relay ")));
    EXPECT_EQ(config.entries(), QStringList{QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop")});
    EXPECT_EQ(boxes.count(), 0u);
}

} // namespace
} // namespace vx
