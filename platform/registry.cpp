#include "registry.h"

#include "atomicfile.h"
#include "autostart.h"
#include "msgbox.h"
#include "winpath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "codepage.h"

namespace vx::reg {

namespace {

constexpr long ERROR_KEY_DELETED = 1018;

QString rootName(HKEY root) {
    switch (root) {
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    default:
        return QString();
    }
}

// "\SOFTWARE\\Vorlix\" -> "SOFTWARE\Vorlix".
QString normalise(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

struct Value {
    QString name;
    std::uint32_t type = REG_SZ;
    QByteArray data;
};

struct Key {
    QString path; // full path including the root's name, as written in the file
    std::vector<Value> values;

    Value* find(const QString& name) {
        for (auto& v : values)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
        return nullptr;
    }
};

struct ParseError {
    int line;
    QString reason;
};

class Hive {
public:
    std::vector<Key> keys;

    Key* find(const QString& full) {
        for (auto& k : keys)
            if (k.path.compare(full, Qt::CaseInsensitive) == 0) return &k;
        return nullptr;
    }
    // A key exists when it has a section, or a section lies below it (a hand-written file may
    // leave out the parents).
    bool exists(const QString& full) {
        if (find(full)) return true;
        const QString below = full + QLatin1Char('\\');
        for (const auto& k : keys)
            if (k.path.startsWith(below, Qt::CaseInsensitive)) return true;
        return false;
    }
    Key& create(const QString& full) {
        const QStringList parts = full.split(QLatin1Char('\\'));
        QString path;
        Key* k = nullptr;
        for (const QString& p : parts) {
            path = path.isEmpty() ? p : path + QLatin1Char('\\') + p;
            if (path == parts.front()) continue; // the root itself gets no section
            k = find(path);
            if (!k) {
                keys.push_back(Key{path, {}});
                k = &keys.back();
            }
        }
        return *k;
    }
    void removeTree(const QString& full) {
        const QString below = full + QLatin1Char('\\');
        std::erase_if(keys, [&](const Key& k) {
            return k.path.compare(full, Qt::CaseInsensitive) == 0 ||
                   k.path.startsWith(below, Qt::CaseInsensitive);
        });
    }
};

// ---- REGEDIT4 text ---------------------------------------------------------------------------

QString quote(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString hexBytes(const QByteArray& data) {
    QStringList b;
    for (char c : data)
        b << QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    return b.join(QLatin1Char(','));
}

// A REG_SZ value is written as a quoted string when it reads back to the same bytes.
std::optional<QString> plainString(const QByteArray& data) {
    if (data.isEmpty() || data.back() != '\0') return std::nullopt;
    const QByteArray body = data.left(data.size() - 1);
    if (body.contains('\0')) return std::nullopt;
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString s = decoder(body);
    if (decoder.hasError()) return std::nullopt;
    for (QChar c : s)
        if (c.unicode() < 0x20) return std::nullopt;
    return s;
}

QByteArray serialise(const Hive& h) {
    QString out = QStringLiteral("REGEDIT4\r\n");
    for (const auto& k : h.keys) {
        out += QStringLiteral("\r\n[") + k.path + QStringLiteral("]\r\n");
        for (const auto& v : k.values) {
            out += v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
            out += QLatin1Char('=');
            if (v.type == REG_SZ && plainString(v.data)) {
                out += quote(*plainString(v.data));
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                const auto* p = reinterpret_cast<const unsigned char*>(v.data.constData());
                const std::uint32_t n = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
                out += QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
            } else if (v.type == REG_BINARY) {
                out += QStringLiteral("hex:") + hexBytes(v.data);
            } else {
                out += QStringLiteral("hex(%1):").arg(v.type, 0, 16) + hexBytes(v.data);
            }
            out += QStringLiteral("\r\n");
        }
    }
    return out.toUtf8();
}

// Reads a quoted string starting at s[i] == '"'; i ends after the closing quote.
std::optional<QString> unquote(const QString& s, int& i) {
    if (i >= s.size() || s[i] != QLatin1Char('"')) return std::nullopt;
    QString out;
    for (++i; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            ++i;
            return out;
        }
        if (c == QLatin1Char('\\') && i + 1 < s.size() &&
            (s[i + 1] == QLatin1Char('\\') || s[i + 1] == QLatin1Char('"'))) {
            out += s[++i];
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

std::optional<QByteArray> parseHex(const QString& s) {
    QByteArray out;
    for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xFF) return std::nullopt;
        out.append(static_cast<char>(b));
    }
    return out;
}

std::optional<ParseError> parse(const QByteArray& bytes, Hive& h) {
    QString text;
    {
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        text = decoder(bytes);
        // A hive carried over from Windows is in the ANSI code page.
        if (decoder.hasError()) text = fromAnsi(bytes);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QStringList raw = text.split(QLatin1Char('\n'));
    bool headerSeen = false;
    Key* current = nullptr;
    for (int n = 0; n < raw.size(); ++n) {
        const int lineNo = n + 1;
        QString line = raw[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Long hex values go on over several lines, each but the last ending in "\".
        while (line.endsWith(QLatin1Char('\\')) && line.contains(QLatin1String("=hex")) &&
               n + 1 < raw.size()) {
            line.chop(1);
            QString next = raw[++n];
            if (next.endsWith(QLatin1Char('\r'))) next.chop(1);
            line += next.trimmed();
        }
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (!headerSeen) {
            if (t != QLatin1String("REGEDIT4") && t != QLatin1String("Windows Registry Editor Version 5.00"))
                return ParseError{lineNo, QStringLiteral("the file does not begin with REGEDIT4")};
            headerSeen = true;
            continue;
        }
        if (t.startsWith(QLatin1Char('['))) {
            if (!t.endsWith(QLatin1Char(']')) || t.size() < 3)
                return ParseError{lineNo, QStringLiteral("a key name must stand between [ and ]")};
            QString path = t.mid(1, t.size() - 2);
            if (path.startsWith(QLatin1Char('-'))) { // a deletion means nothing in a hive file
                current = nullptr;
                continue;
            }
            path = normalise(path);
            if (path.isEmpty()) return ParseError{lineNo, QStringLiteral("empty key name")};
            current = h.find(path);
            if (!current) {
                h.keys.push_back(Key{path, {}});
                current = &h.keys.back();
            }
            continue;
        }
        if (!current) return ParseError{lineNo, QStringLiteral("a value stands before the first [key]")};
        int i = 0;
        QString name;
        if (t.startsWith(QLatin1Char('@'))) {
            i = 1;
        } else {
            const auto q = unquote(t, i);
            if (!q) return ParseError{lineNo, QStringLiteral("a value name must be in double quotes")};
            name = *q;
        }
        while (i < t.size() && t[i] == QLatin1Char(' '))
            ++i;
        if (i >= t.size() || t[i] != QLatin1Char('='))
            return ParseError{lineNo, QStringLiteral("\"=\" expected after the value name")};
        ++i;
        while (i < t.size() && t[i] == QLatin1Char(' '))
            ++i;
        const QString rest = t.mid(i);
        Value v;
        v.name = name;
        if (rest == QLatin1String("-")) {
            continue;
        } else if (rest.startsWith(QLatin1Char('"'))) {
            int j = 0;
            const auto s = unquote(rest, j);
            if (!s || rest.mid(j).trimmed().size() != 0)
                return ParseError{lineNo, QStringLiteral("the text of a value must end with a double quote")};
            v.type = REG_SZ;
            v.data = s->toUtf8();
            v.data.append('\0');
        } else if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QString digits = rest.mid(6).trimmed();
            const uint n32 = digits.toUInt(&ok, 16);
            if (!ok || digits.isEmpty() || digits.size() > 8)
                return ParseError{lineNo,
                                  QStringLiteral("dword: must be followed by up to 8 hexadecimal digits")};
            v.type = REG_DWORD;
            v.data = QByteArray(4, '\0');
            for (int b = 0; b < 4; ++b)
                v.data[b] = static_cast<char>((n32 >> (8 * b)) & 0xFF);
        } else if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            QString typed = rest.mid(3);
            v.type = REG_BINARY;
            if (typed.startsWith(QLatin1Char('('))) {
                const int close = typed.indexOf(QLatin1Char(')'));
                bool ok = false;
                v.type = close > 1 ? typed.mid(1, close - 1).toUInt(&ok, 16) : 0;
                if (!ok)
                    return ParseError{lineNo, QStringLiteral("hex(type) needs a hexadecimal type number")};
                typed = typed.mid(close + 1);
            }
            if (!typed.startsWith(QLatin1Char(':')))
                return ParseError{lineNo, QStringLiteral("\":\" expected after hex")};
            const auto data = parseHex(typed.mid(1));
            if (!data)
                return ParseError{
                    lineNo,
                    QStringLiteral("hex values are bytes of two hexadecimal digits joined by commas")};
            v.data = *data;
        } else {
            return ParseError{lineNo, QStringLiteral("a value must be \"text\", dword:, hex: or hex(type):")};
        }
        if (Value* old = current->find(name))
            *old = v;
        else
            current->values.push_back(v);
    }
    return std::nullopt;
}

// ---- the file under its lock ---------------------------------------------------------------

// Damaged hives already reported in this run, and hives that could not be moved aside (they
// are never written over).
QSet<QString> reported;
QSet<QString> frozen;

// Holds the exclusive lock of one hive for as long as it lives.
class HiveLock {
public:
    explicit HiveLock(const QString& hiveFile) {
        QDir().mkpath(QFileInfo(hiveFile).absolutePath());
        fd_ = ::open(QFile::encodeName(hiveFile + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_); // closing drops the lock
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct Report {
    QString text;
};

// Loads the hive of a root under its lock. A damaged file is moved aside and the hive starts
// empty; the message is handed back so it is shown after the lock is released.
long load(const QString& file, Hive& h, std::optional<Report>& report) {
    QFile f(file);
    if (!f.exists()) return ERROR_SUCCESS;
    if (!f.open(QIODevice::ReadOnly)) return ERROR_ACCESS_DENIED;
    const QByteArray bytes = f.readAll();
    f.close();
    const auto err = parse(bytes, h);
    if (!err) return ERROR_SUCCESS;
    h = Hive{};
    const QString aside = file + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString where;
    if (QFile::rename(file, aside)) {
        where = QStringLiteral("It has been kept as \"%1\" and Vorlix goes on with an empty registry.")
                    .arg(aside);
    } else {
        frozen.insert(file);
        where = QStringLiteral("It could not be moved aside, so Vorlix will not write to it; settings "
                               "changed in this run are not kept.");
    }
    if (!reported.contains(file)) {
        reported.insert(file);
        report = Report{QStringLiteral("The registry file \"%1\" cannot be read: line %2: %3.")
                            .arg(file)
                            .arg(err->line)
                            .arg(err->reason) +
                        vbCrLf + vbCrLf + where};
    }
    return ERROR_SUCCESS;
}

long save(const QString& file, const Hive& h) {
    if (frozen.contains(file)) return ERROR_CANTWRITE;
    return WriteFileAtomically(file, serialise(h)) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

void showReport(const std::optional<Report>& r) {
    if (r) MsgBox(r->text, vbExclamation, AppTitle());
}

// The text values of the start-up keys, which the session's autostart follows.
autostart::Entries startupEntries(Hive& h, HKEY root) {
    autostart::Entries out;
    for (const QString& key : autostart::StartupKeys) {
        Key* k = h.find(rootName(root) + QLatin1Char('\\') + autostart::StartupKeyBase + key);
        if (!k) continue;
        for (const auto& v : k->values) {
            if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) continue;
            const auto nul = v.data.indexOf('\0');
            out.push_back({key, v.name, QString::fromUtf8(nul < 0 ? v.data : v.data.left(nul))});
        }
    }
    return out;
}

void dropValue(Hive& h, HKEY root, const autostart::Entry& e) {
    if (Key* k = h.find(rootName(root) + QLatin1Char('\\') + autostart::StartupKeyBase + e.key))
        std::erase_if(k->values, [&](const Value& v) { return v.name == e.name; });
}

// Runs f on the loaded hive of root under its lock; when f says so, writes the hive back.
template <typename F> long withHive(HKEY root, F&& f) {
    const QString file = HiveFile(root);
    if (file.isEmpty()) return ERROR_INVALID_HANDLE;
    std::optional<Report> report;
    QString autostartProblem;
    long rc;
    {
        HiveLock lock(file);
        if (!lock.ok()) return ERROR_ACCESS_DENIED;
        Hive h;
        rc = load(file, h, report);
        if (rc == ERROR_SUCCESS) {
            // A RunOnce program the session has started loses its value, as on Windows.
            const autostart::Entries started = autostart::Started(root, startupEntries(h, root));
            for (const auto& e : started)
                dropValue(h, root, e);
            const autostart::Entries before = startupEntries(h, root);
            bool changed = false;
            rc = f(h, changed);
            const bool write = rc == ERROR_SUCCESS && changed;
            if (write || !started.empty()) {
                const long saved = save(file, h);
                if (write) rc = saved;
                if (saved == ERROR_SUCCESS) {
                    autostart::ForgetStarted(root, started);
                    const autostart::Entries after = startupEntries(h, root);
                    if (after != before) autostartProblem = autostart::Follow(root, before, after);
                }
            }
        }
    }
    showReport(report);
    if (!autostartProblem.isEmpty()) MsgBox(autostartProblem, vbExclamation, AppTitle());
    return rc;
}

struct OpenKey {
    HKEY root;
    QString full; // root name and path
};

QHash<HKEY, OpenKey> handles;
HKEY nextHandle = 1;

std::optional<OpenKey> resolve(HKEY key) {
    if (!rootName(key).isEmpty()) return OpenKey{key, rootName(key)};
    const auto it = handles.constFind(key);
    if (it == handles.constEnd()) return std::nullopt;
    return *it;
}

QString fullPath(const OpenKey& base, const QString& subKey) {
    const QString rel = normalise(subKey);
    return rel.isEmpty() ? base.full : base.full + QLatin1Char('\\') + rel;
}

HKEY newHandle(const OpenKey& k) {
    const HKEY h = nextHandle++;
    handles.insert(h, k);
    return h;
}

} // namespace

QString HiveFile(HKEY root) {
    switch (root) {
    case HKEY_LOCAL_MACHINE:
        return winpath::prefixDir() + QStringLiteral("/system.reg");
    case HKEY_CURRENT_USER:
        return winpath::prefixDir() + QStringLiteral("/user.reg");
    default:
        return QString();
    }
}

long RegOpenKeyEx(HKEY root, const QString& subKey, std::uint32_t /*access*/, HKEY* result) {
    const auto base = resolve(root);
    if (!base || !result) return ERROR_INVALID_HANDLE;
    const QString full = fullPath(*base, subKey);
    const long rc = withHive(base->root, [&](Hive& h, bool&) {
        return full == base->full || h.exists(full) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (rc == ERROR_SUCCESS) *result = newHandle(OpenKey{base->root, full});
    return rc;
}

long RegCreateKeyEx(HKEY root, const QString& subKey, std::uint32_t /*access*/, HKEY* result) {
    const auto base = resolve(root);
    if (!base || !result) return ERROR_INVALID_HANDLE;
    const QString full = fullPath(*base, subKey);
    const long rc = withHive(base->root, [&](Hive& h, bool& changed) {
        if (full != base->full && !h.find(full)) {
            h.create(full);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
    if (rc == ERROR_SUCCESS) *result = newHandle(OpenKey{base->root, full});
    return rc;
}

long RegQueryValueEx(HKEY key, const QString& valueName, std::uint32_t* type, QByteArray* data,
                     std::uint32_t* size) {
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return withHive(k->root, [&](Hive& h, bool&) -> long {
        Key* found = h.find(k->full);
        if (!found) return h.exists(k->full) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        const Value* v = found->find(valueName);
        if (!v) return ERROR_FILE_NOT_FOUND;
        if (type) *type = v->type;
        const auto n = static_cast<std::uint32_t>(v->data.size());
        if (data) {
            if (!size) return ERROR_INVALID_PARAMETER;
            if (*size < n) {
                *size = n;
                return ERROR_MORE_DATA;
            }
            *data = v->data;
        }
        if (size) *size = n;
        return ERROR_SUCCESS;
    });
}

long RegEnumValue(HKEY key, std::uint32_t index, QString* valueName, std::uint32_t* type, QByteArray* data) {
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return withHive(k->root, [&](Hive& h, bool&) -> long {
        Key* found = h.find(k->full);
        if (!found) return h.exists(k->full) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
        if (index >= found->values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = found->values[index];
        if (valueName) *valueName = v.name;
        if (type) *type = v.type;
        if (data) *data = v.data;
        return ERROR_SUCCESS;
    });
}

long RegSetValueEx(HKEY key, const QString& valueName, std::uint32_t type, const QByteArray& data) {
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return withHive(k->root, [&](Hive& h, bool& changed) -> long {
        if (k->full == rootName(k->root)) return ERROR_ACCESS_DENIED; // no values on a root
        Key* found = h.find(k->full);
        if (!found) {
            if (!h.exists(k->full)) return ERROR_KEY_DELETED;
            found = &h.create(k->full);
        }
        if (Value* v = found->find(valueName)) {
            if (v->type == type && v->data == data) return ERROR_SUCCESS;
            v->type = type;
            v->data = data;
        } else {
            found->values.push_back(Value{valueName, type, data});
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

long RegDeleteValue(HKEY key, const QString& valueName) {
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return withHive(k->root, [&](Hive& h, bool& changed) -> long {
        Key* found = h.find(k->full);
        if (!found || !found->find(valueName)) return ERROR_FILE_NOT_FOUND;
        std::erase_if(found->values,
                      [&](const Value& v) { return v.name.compare(valueName, Qt::CaseInsensitive) == 0; });
        changed = true;
        return ERROR_SUCCESS;
    });
}

long RegDeleteKey(HKEY root, const QString& subKey) {
    const auto base = resolve(root);
    if (!base) return ERROR_INVALID_HANDLE;
    const QString full = fullPath(*base, subKey);
    if (full == base->full && !rootName(root).isEmpty()) return ERROR_ACCESS_DENIED;
    return withHive(base->root, [&](Hive& h, bool& changed) -> long {
        if (!h.exists(full)) return ERROR_FILE_NOT_FOUND;
        h.removeTree(full);
        changed = true;
        return ERROR_SUCCESS;
    });
}

long RegCloseKey(HKEY key) {
    if (!rootName(key).isEmpty()) return ERROR_SUCCESS;
    return handles.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace vx::reg
