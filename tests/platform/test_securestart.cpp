// SPDX-License-Identifier: MIT
#include "platform/securestart.h"

#include <QDir>
#include <QLibraryInfo>
#include <gtest/gtest.h>
#include <map>

namespace vx::securestart {
namespace {

// The system's plugins as this test has them: platforms xcb and offscreen, no theme, the
// evdev generic plugins.
QStringList Keys(const QString& kind) {
    if (kind == QLatin1String("platforms")) return {QStringLiteral("xcb"), QStringLiteral("offscreen")};
    if (kind == QLatin1String("generic"))
        return {QStringLiteral("evdevmouse"), QStringLiteral("evdevkeyboard")};
    // Any other kind has no keys here, so a name like Fusion, which the tests expect to survive,
    // can only be kept on Clear's own knowledge and not because this list names it.
    return {};
}

// Feeds Clear its variables from a map and its plugin keys from Keys. The lambda holds its own
// copy of the map, so it does not depend on the caller's temporary. A name missing from the map
// answers nullopt, which keeps "not set" apart from "set to an empty value".
Cleared ClearOf(const std::map<std::string, QByteArray>& env, const QList<QByteArray>& args) {
    Settings in;
    in.getenv = [env](const char* name) -> std::optional<QByteArray> {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    };
    in.args = args;
    return Clear(in, Keys);
}

// Looks for a part of a line, so a test can name the refused item without repeating the whole
// reason that follows it.
bool Journalled(const Cleared& c, const QString& part) {
    for (const QString& line : c.journal)
        if (line.contains(part)) return true;
    return false;
}

TEST(SecureStart, EveryFolderToLoadCodeFromIsRemovedAndJournalled) {
    const char* folders[] = {"QT_PLUGIN_PATH",
                             "QT_QPA_PLATFORM_PLUGIN_PATH",
                             "GTK_MODULES",
                             "GTK3_MODULES",
                             "GTK_PATH",
                             "GIO_EXTRA_MODULES",
                             "GIO_MODULE_DIR",
                             "GTK_IM_MODULE_FILE",
                             "GDK_PIXBUF_MODULE_FILE",
                             "LIBGL_DRIVERS_PATH"};
    for (const char* name : folders) {
        // HOME is a bystander: unset must list the folder variable alone, and one removal must
        // leave exactly one journal line.
        const Cleared c = ClearOf({{name, "/home/u/lib"}, {"HOME", "/home/u"}}, {});
        EXPECT_EQ(c.unset, QList<QByteArray>{name}) << name;
        ASSERT_EQ(c.journal.size(), 1) << name;
        EXPECT_EQ(
            c.journal.front(),
            QStringLiteral("ignored %1=/home/u/lib: a privileged start loads plugins and modules only from "
                           "the system's own folders")
                .arg(QLatin1String(name)));
    }
}

TEST(SecureStart, APluginNameIsKeptOnlyWhenASystemPluginAnswersToIt) {
    // A value is judged name by name. QT_QPA_PLATFORM is split at ';' and QT_QPA_GENERIC_PLUGINS
    // at ',', and what follows a ':' is a parameter that stays with its name but is not compared.
    // So "vxmarker;xcb" loses its first name and becomes "xcb", while "XCB:nograb" matches the key
    // xcb and keeps its own spelling. When no name is left, the variable is removed instead of
    // being set to an empty value.
    const struct {
        const char* variable;
        QByteArray value;
        std::optional<QByteArray> left; // nullopt: removed
        bool journalled;
    } cases[] = {
        {"QT_QPA_PLATFORM", "offscreen", QByteArray("offscreen"), false},
        {"QT_QPA_PLATFORM", "XCB:nograb", QByteArray("XCB:nograb"), false}, // names are not case-sensitive
        {"QT_QPA_PLATFORM", "vxmarker;xcb", QByteArray("xcb"), true},
        {"QT_QPA_PLATFORM", "vxmarker", std::nullopt, true},
        {"QT_QPA_PLATFORMTHEME", "gtk3", std::nullopt, true}, // no theme among the system's plugins
        {"QT_QPA_GENERIC_PLUGINS", "evdevmouse:/dev/input/event2,vxmarker",
         QByteArray("evdevmouse:/dev/input/event2"), true},
        {"QT_STYLE_OVERRIDE", "Fusion", QByteArray("Fusion"), false}, // built into Qt
        {"QT_STYLE_OVERRIDE", "vxmarker", std::nullopt, true},
        {"QT_IM_MODULE", "vxmarker", std::nullopt, true},
    };
    for (const auto& c : cases) {
        const Cleared r = ClearOf({{c.variable, c.value}}, {});
        const std::string what = std::string(c.variable) + "=" + c.value.toStdString();
        // The three outcomes exclude each other: removed (in unset only), untouched (in neither
        // list) or shortened (in set only, with the new value).
        if (!c.left) {
            EXPECT_EQ(r.unset, QList<QByteArray>{c.variable}) << what;
            EXPECT_TRUE(r.set.isEmpty()) << what;
        } else if (*c.left == c.value) {
            EXPECT_TRUE(r.unset.isEmpty() && r.set.isEmpty()) << what;
        } else {
            EXPECT_TRUE(r.unset.isEmpty()) << what;
            // The size is asserted, not just expected, because front() on an empty list is
            // undefined.
            ASSERT_EQ(r.set.size(), 1) << what;
            EXPECT_EQ(r.set.front().second, *c.left) << what;
        }
        EXPECT_EQ(!r.journal.isEmpty(), c.journalled) << what;
    }
    // The full wording is checked once: the refused name comes first, then the variable with its
    // whole original value, then the kind of plugin that was searched.
    const Cleared theme = ClearOf({{"QT_QPA_PLATFORMTHEME", "gtk3"}}, {});
    EXPECT_EQ(theme.journal, QStringList{QStringLiteral(
                                 "ignored gtk3 of QT_QPA_PLATFORMTHEME=gtk3: the system's own platformthemes "
                                 "plugins have none of that name")});
}

TEST(SecureStart, QtsOwnArgumentsThatChooseCodeAreDroppedWithTheirValues) {
    // Covers each way an option can be written: one or two dashes, and the value as the next
    // argument or after '='. A refused option must take its value along, or "/home/u/qpa" would
    // remain as a stray argument. -testability has no value, so the --reverse behind it must
    // survive. The last -platform has no value at all and is dropped.
    const Cleared c =
        ClearOf({}, {"-platformpluginpath", "/home/u/qpa", "-platform", "offscreen", "--platformtheme",
                     "vxmarker", "-plugin", "vxmarker", "-plugin", "evdevkeyboard", "-style=Fusion", "-style",
                     "vxmarker", "-testability", "--reverse", "file.run", "-platform"});
    // Repeated options are judged one by one: the first -plugin goes and the second stays, and
    // likewise -style=Fusion stays while the later -style goes. What is kept stays in its order.
    EXPECT_EQ(c.args, (QList<QByteArray>{"-platform", "offscreen", "-plugin", "evdevkeyboard",
                                         "-style=Fusion", "--reverse", "file.run"}));
    EXPECT_TRUE(c.unset.isEmpty());
    for (const char* part :
         {"the argument -platformpluginpath /home/u/qpa", "the argument --platformtheme vxmarker",
          "the argument -plugin vxmarker", "the argument -style vxmarker", "the argument -testability"})
        EXPECT_TRUE(Journalled(c, QLatin1String(part))) << part << "\n"
                                                        << c.journal.join(QLatin1Char('\n')).toStdString();
}

TEST(SecureStart, TheSystemsPluginKeysAreReadFromItsPluginFolder) {
    const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    // The next check reads the Qt installation of the machine, so it means something only where
    // the offscreen plugin exists as a file of its own.
    if (!QDir(platforms).exists(QStringLiteral("libqoffscreen.so")))
        GTEST_SKIP() << "no offscreen platform plugin in " << platforms.toStdString();
    EXPECT_TRUE(InstalledPluginKeys(QStringLiteral("platforms")).contains(QStringLiteral("offscreen")));
    // A kind without a folder gives an empty list and not an error, so names of that kind find no
    // match.
    EXPECT_TRUE(InstalledPluginKeys(QStringLiteral("no-such-kind")).isEmpty());
}

} // namespace
} // namespace vx::securestart
