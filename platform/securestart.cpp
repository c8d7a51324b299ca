// SPDX-License-Identifier: MIT
#include "securestart.h"

#include "journal.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/auxv.h>
#include <unistd.h>

namespace vx::securestart {

namespace {

// Variables that name folders (or files listing folders) to load code from: Qt's plugin paths,
// and the module paths of GTK, GIO and GdkPixbuf, which a GTK platform theme loads, and of the
// GL loaders, which the X11 platform's GL integration may load.
constexpr const char* FolderVariables[] = {
    "QT_PLUGIN_PATH",
    "QT_QPA_PLATFORM_PLUGIN_PATH",
    "GTK_MODULES",
    "GTK3_MODULES",
    "GTK_PATH",
    "GTK_EXE_PREFIX",
    "GTK_IM_MODULE_FILE",
    "GIO_EXTRA_MODULES",
    "GIO_MODULE_DIR",
    "GDK_PIXBUF_MODULE_FILE",
    "GDK_PIXBUF_MODULEDIR",
    "LIBGL_DRIVERS_PATH",
    "LIBGL_DRIVERS_DIR",
    "__EGL_VENDOR_LIBRARY_DIRS",
    "__EGL_VENDOR_LIBRARY_FILENAMES",
    "GBM_BACKENDS_PATH",
};

// A setting that names plugins: of which kind (the plugin folder), how several are parted, and
// names that need no plugin (styles built into Qt).
struct NameRule {
    // Doubles as the subfolder searched under Qt's plugin folder and as the key of the cache of
    // known names.
    const char* kind;
    char separator; // 0: one name only
    // Must be written in lower case, because names are lowered before they are looked up here.
    QList<QByteArray> builtIn;
};

const NameRule PlatformRule{"platforms", ';', {}};
const NameRule ThemeRule{"platformthemes", ';', {}};
const NameRule GenericRule{"generic", ',', {}};
const NameRule StyleRule{"styles", 0, {"fusion", "windows"}};
const NameRule InputContextRule{"platforminputcontexts", 0, {}};

const std::pair<const char*, const NameRule*> NameVariables[] = {
    {"QT_QPA_PLATFORM", &PlatformRule},       {"QT_QPA_PLATFORMTHEME", &ThemeRule},
    {"QT_QPA_GENERIC_PLUGINS", &GenericRule}, {"QT_STYLE_OVERRIDE", &StyleRule},
    {"QT_IM_MODULE", &InputContextRule},
};

// Qt's own options that choose code; Qt takes "--name" for "-name" as well.
enum class ArgKind { Folder, Names, Library };
struct ArgRule {
    const char* name;
    ArgKind kind;
    // Set for each Names rule and null for the other kinds; Clear dereferences it only after the
    // other two kinds have been dealt with.
    const NameRule* names = nullptr;
    bool joined = false; // also taken as "-name=value"
};
const ArgRule ArgRules[] = {
    {"-platformpluginpath", ArgKind::Folder},       {"-platform", ArgKind::Names, &PlatformRule},
    {"-platformtheme", ArgKind::Names, &ThemeRule}, {"-plugin", ArgKind::Names, &GenericRule},
    {"-style", ArgKind::Names, &StyleRule, true},   {"-testability", ArgKind::Library},
};

const QString FolderReason =
    QStringLiteral("a privileged start loads plugins and modules only from the system's own folders");

QString NameReason(const NameRule& rule) {
    return QStringLiteral("the system's own %1 plugins have none of that name").arg(QLatin1String(rule.kind));
}

// The names of value that the system's plugins of the rule's kind answer to, in their order;
// each name dropped goes to dropped. An entry is "name" or "name:options".
QByteArray KeepSystemNames(const QByteArray& value, const NameRule& rule, const SystemPluginKeys& keys,
                           std::map<QString, QStringList>& known, QList<QByteArray>& dropped) {
    // Without a separator the whole value is one entry, so a style value of "a;b" is looked up as
    // it stands and not split.
    const QList<QByteArray> entries = rule.separator ? value.split(rule.separator) : QList<QByteArray>{value};
    // The plugin folder is asked once per kind and the answer kept in known, so QT_QPA_PLATFORM
    // and -platform share one lookup.
    auto it = known.find(QLatin1String(rule.kind));
    if (it == known.end()) it = known.emplace(QLatin1String(rule.kind), keys(QLatin1String(rule.kind))).first;
    QList<QByteArray> kept;
    for (const QByteArray& entry : entries) {
        const qsizetype colon = entry.indexOf(':');
        // Only the part before the colon is compared, trimmed and lowered; the entry itself is
        // kept as given. "XCB:opt" is looked up as "xcb" and, when found, stays "XCB:opt".
        const QByteArray name = (colon < 0 ? entry : entry.left(colon)).trimmed().toLower();
        // Blank entries vanish without being counted as dropped, so ";xcb" can shrink to "xcb"
        // with no journal line.
        if (name.isEmpty()) continue;
        if (rule.builtIn.contains(name) || it->second.contains(QString::fromLocal8Bit(name)))
            kept.push_back(entry);
        else
            dropped.push_back(entry);
    }
    return kept.join(rule.separator ? QByteArray(1, rule.separator) : QByteArray());
}

} // namespace

// The real and the effective user are both tested, so root in either one is enough.
bool StartIsPrivileged() {
    return ::getauxval(AT_SECURE) != 0 || ::getuid() == 0 || ::geteuid() == 0;
}

// The keys are lowered because KeepSystemNames looks up lowered names. A file without the expected
// metadata yields an empty array and so adds no name.
QStringList InstalledPluginKeys(const QString& kind) {
    QStringList keys;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + kind);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files);
    for (const QFileInfo& file : files) {
        // The metadata is read from the file; nothing of it is run.
        const QJsonObject meta = QPluginLoader(file.absoluteFilePath()).metaData();
        const QJsonArray names =
            meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
        for (const auto& name : names)
            keys.push_back(name.toString().toLower());
    }
    return keys;
}

// Works out the result without touching the process: the environment is read through in.getenv and
// the plugin names come from keys, so both can be supplied by the caller. ClearUserCodeSettings
// applies what is returned.
Cleared Clear(const Settings& in, const SystemPluginKeys& keys) {
    Cleared out;
    std::map<QString, QStringList> known;
    for (const char* name : FolderVariables) {
        const std::optional<QByteArray> value = in.getenv(name);
        if (!value) continue;
        out.unset.push_back(name);
        // A variable that is set but empty is still removed, just without a journal line.
        if (!value->isEmpty())
            out.journal.push_back(
                QStringLiteral("ignored %1=%2: %3")
                    .arg(QLatin1String(name), QString::fromLocal8Bit(*value), FolderReason));
    }
    for (const auto& [name, rule] : NameVariables) {
        const std::optional<QByteArray> value = in.getenv(name);
        if (!value || value->isEmpty()) continue;
        QList<QByteArray> dropped;
        const QByteArray kept = KeepSystemNames(*value, *rule, keys, known, dropped);
        for (const QByteArray& d : dropped)
            out.journal.push_back(QStringLiteral("ignored %1 of %2=%3: %4")
                                      .arg(QString::fromLocal8Bit(d), QLatin1String(name),
                                           QString::fromLocal8Bit(*value), NameReason(*rule)));
        // Three outcomes: nothing left removes the variable, a shorter value replaces it, an
        // unchanged one is left alone. If only xcb is known, "xcb;foo" journals foo and sets
        // "xcb", while "foo" alone unsets the variable.
        if (kept.isEmpty())
            out.unset.push_back(name);
        else if (kept != *value)
            out.set.push_back({name, kept});
    }
    // The index also moves inside the loop, when an option takes the following argument as its
    // value.
    for (qsizetype i = 0; i < in.args.size(); ++i) {
        const QByteArray& arg = in.args.at(i);
        // The shortened form serves the comparison only; an argument that is passed on in two
        // parts keeps its own spelling.
        QByteArray option = arg.startsWith("--") ? arg.mid(1) : arg;
        const ArgRule* rule = nullptr;
        std::optional<QByteArray> joinedValue;
        for (const ArgRule& r : ArgRules) {
            if (option == r.name) {
                rule = &r;
            } else if (r.joined && option.startsWith(QByteArray(r.name) + '=')) {
                rule = &r;
                // Skips the name and the equals sign: for "-style=fusion" that is 6 + 1 = 7
                // characters, leaving "fusion".
                joinedValue = option.mid(qsizetype(std::strlen(r.name)) + 1);
            }
            if (rule) break;
        }
        if (!rule) {
            out.args.push_back(arg);
            continue;
        }
        // This kind takes no value, so the argument after it is examined on its own in the next
        // round.
        if (rule->kind == ArgKind::Library) {
            out.journal.push_back(
                QStringLiteral("ignored the argument %1: it makes Qt load a library by name")
                    .arg(QString::fromLocal8Bit(arg)));
            continue;
        }
        // Qt takes the next argument as the value, whatever it looks like.
        QByteArray value;
        // An option that comes last has no value. It then counts as empty, which for a Names
        // option means that it is dropped below without a journal line.
        if (joinedValue)
            value = *joinedValue;
        else if (i + 1 < in.args.size())
            value = in.args.at(++i);
        const QString shown = QString::fromLocal8Bit(arg) +
                              (joinedValue ? QString() : QLatin1Char(' ') + QString::fromLocal8Bit(value));
        if (rule->kind == ArgKind::Folder) {
            out.journal.push_back(QStringLiteral("ignored the argument %1: %2").arg(shown, FolderReason));
            continue;
        }
        QList<QByteArray> dropped;
        const QByteArray kept = KeepSystemNames(value, *rule->names, keys, known, dropped);
        for (const QByteArray& d : dropped)
            out.journal.push_back(QStringLiteral("ignored %1 of the argument %2: %3")
                                      .arg(QString::fromLocal8Bit(d), shown, NameReason(*rule->names)));
        // Option and value go together. If only the value were left out, "-platform foo -x" would
        // become "-platform -x" and Qt would take "-x" as the platform.
        if (kept.isEmpty()) continue;
        // The joined form is rebuilt from the rule's name, so "--style=fusion" comes out as
        // "-style=fusion".
        if (joinedValue) {
            out.args.push_back(QByteArray(rule->name) + '=' + kept);
        } else {
            out.args.push_back(arg);
            out.args.push_back(kept);
        }
    }
    return out;
}

void ClearUserCodeSettings(int& argc, char** argv, QStringList* held) {
    if (!StartIsPrivileged()) return;
    Settings in;
    // The value is copied into the QByteArray, so it stays valid when the variables are changed
    // further down.
    in.getenv = [](const char* name) -> std::optional<QByteArray> {
        const char* v = std::getenv(name);
        return v ? std::optional<QByteArray>(QByteArray(v)) : std::nullopt;
    };
    for (int i = 1; i < argc; ++i)
        in.args.push_back(QByteArray(argv[i]));
    // Everything is decided before the first variable or argument is changed.
    const Cleared out = Clear(in, InstalledPluginKeys);
    for (const QByteArray& name : out.unset)
        ::unsetenv(name.constData());
    for (const auto& [name, value] : out.set)
        ::setenv(name.constData(), value.constData(), 1);
    // argv keeps pointing at strings that live as long as the process (Qt holds on to argv).
    int j = 1;
    // This cannot run past the old argc: Clear passes on at most as many arguments as it was
    // given. The copies are needed because out ends with this function.
    for (const QByteArray& arg : out.args)
        argv[j++] = ::strdup(arg.constData());
    // Empties the slots left over, which also keeps the list ended by a null pointer at the new
    // argc. With argc 4 and one option and its value dropped, j is 2, slots 2 and 3 become null
    // and argc becomes 2.
    for (int k = j; k < argc; ++k)
        argv[k] = nullptr;
    // j starts at 1 for the program name, so an argc of 0 must not be raised to 1.
    if (argc > 0) argc = j;
    // The lines are added after whatever the caller's list already holds.
    if (held) {
        *held += out.journal;
        return;
    }
    for (const QString& line : out.journal)
        Journal(line);
}

} // namespace vx::securestart
