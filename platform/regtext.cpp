// SPDX-License-Identifier: MIT
#include "regtext.h"

#include "codepage.h"
#include "registry.h"

#include <QStringConverter>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace vx::reg::text {

namespace {

QString fold(const QString& s) {
    return s.toCaseFolded();
}

// The folded form of a name for a look-up, in a buffer kept between calls: names are nearly
// always ASCII, whose folding is A-Z to a-z, and a look-up then allocates nothing. Valid until
// the next call.
const QString& foldForLookup(QStringView s) {
    thread_local QString buffer;
    const qsizetype n = s.size();
    buffer.resize(n);
    QChar* out = buffer.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80) {
            buffer = s.toString().toCaseFolded();
            return buffer;
        }
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return buffer;
}

// The index name of a section: its normalised path, folded.
QString indexName(const QString& path) {
    return fold(Normalise(path));
}

// Decoders keep a U+FEFF at the start of what they are given: it belongs to the text (a value
// may begin with one); only the file's own byte order mark is taken off, by the caller.
QString decodeUtf8(QByteArrayView bytes, bool* error) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString s = d(bytes);
    if (error) *error = d.hasError();
    return s;
}

} // namespace

QString Normalise(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// ---- keys and values -------------------------------------------------------------------------

Value* Key::find(const QString& name) {
    const auto it = index_.constFind(foldForLookup(name));
    return it == index_.constEnd() ? nullptr : &values[static_cast<std::size_t>(*it)];
}

const Value* Key::find(const QString& name) const {
    return const_cast<Key*>(this)->find(name);
}

bool Key::set(const QString& name, std::uint32_t type, const QByteArray& data) {
    const QString folded = fold(name);
    const auto it = index_.constFind(folded);
    if (it != index_.constEnd()) {
        Value* v = &values[static_cast<std::size_t>(*it)];
        if (v->type == type && v->data == data) return false;
        v->type = type;
        v->data = data;
        return true;
    }
    index_.insert(folded, static_cast<int>(values.size()));
    values.push_back(Value{name, type, data});
    return true;
}

bool Key::remove(const QString& name) {
    const auto it = index_.constFind(foldForLookup(name));
    if (it == index_.constEnd()) return false;
    values.erase(values.begin() + *it);
    reindex();
    return true;
}

void Key::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        index_.insert(fold(values[i].name), static_cast<int>(i));
}

Key* Hive::find(const QString& full) {
    return findFolded(indexName(full));
}

const Key* Hive::find(const QString& full) const {
    return const_cast<Hive*>(this)->find(full);
}

bool Hive::exists(const QString& full) const {
    return existsFolded(indexName(full));
}

Key* Hive::findFolded(const QString& folded) {
    const auto it = index_.constFind(folded);
    return it == index_.constEnd() ? nullptr : &keys_[static_cast<std::size_t>(*it)];
}

const Key* Hive::findFolded(const QString& folded) const {
    return const_cast<Hive*>(this)->findFolded(folded);
}

bool Hive::existsFolded(const QString& folded) const {
    return index_.contains(folded) || ancestors_.contains(folded);
}

QString Hive::foldedPath(const QString& full) {
    return indexName(full);
}

void Hive::addAncestors(const QString& folded) {
    for (qsizetype i = folded.indexOf(QLatin1Char('\\')); i > 0; i = folded.indexOf(QLatin1Char('\\'), i + 1))
        ancestors_.insert(folded.left(i));
}

Key& Hive::section(const QString& path) {
    const QString f = indexName(path);
    const auto it = index_.constFind(f);
    if (it != index_.constEnd()) return keys_[static_cast<std::size_t>(*it)];
    index_.insert(f, static_cast<int>(keys_.size()));
    addAncestors(f);
    Key k;
    k.path = path;
    keys_.push_back(std::move(k));
    return keys_.back();
}

Key& Hive::create(const QString& full) {
    const QStringList parts = full.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path = parts.value(0);
    for (int i = 1; i < parts.size(); ++i) {
        path += QLatin1Char('\\') + parts[i];
        section(path);
    }
    return section(path);
}

void Hive::removeTree(const QString& full) {
    const QString f = indexName(full);
    const QString below = f + QLatin1Char('\\');
    std::erase_if(keys_, [&](const Key& k) {
        const QString kf = indexName(k.path);
        return kf == f || kf.startsWith(below);
    });
    reindex();
}

void Hive::reindex() {
    index_.clear();
    ancestors_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const QString f = indexName(keys_[i].path);
        index_.insert(f, static_cast<int>(i));
        addAncestors(f);
    }
}

// ---- writing ---------------------------------------------------------------------------------

namespace {

// Appends text as UTF-8. ASCII, nearly all a hive holds, is copied as it stands.
void appendUtf8(std::string& out, QStringView s) {
    const std::size_t at = out.size();
    const qsizetype n = s.size();
    out.resize(at + static_cast<std::size_t>(n));
    char* p = out.data() + at;
    const char16_t* in = s.utf16();
    const auto notAscii = [&] {
        out.resize(at);
        const QByteArray utf8 = s.toUtf8();
        out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    };
    qsizetype i = 0;
    // Four characters a step: a word of them is ASCII when no character has a bit above 0x7f.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, in + i, sizeof four);
        if (four & 0xff80ff80ff80ff80ull) return notAscii();
        for (qsizetype j = i; j < i + 4; ++j)
            p[j] = static_cast<char>(in[j]);
    }
    for (; i < n; ++i) {
        if (in[i] >= 0x80) return notAscii();
        p[i] = static_cast<char>(in[i]);
    }
}

void appendBytes(std::string& out, QByteArrayView bytes) {
    out.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// A quoted name or text: "\" and "\"" get a "\" before them. Split only before those two, so a
// surrogate pair is never cut apart.
void appendQuoted(std::string& out, QStringView s) {
    out += '"';
    // Nearly no name holds either; the search for one is quicker than a look at each character.
    if (!s.contains(u'\\') && !s.contains(u'"')) {
        appendUtf8(out, s);
        out += '"';
        return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'\\' && c != u'"') continue;
        appendUtf8(out, s.sliced(from, i - from));
        out += '\\';
        from = i;
    }
    appendUtf8(out, s.sliced(from));
    out += '"';
}

void appendHex(std::string& out, const QByteArray& data) {
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i) out += ',';
        const auto b = static_cast<unsigned char>(data[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

// No byte below 0x20 or from 0x80 up. Looked at whole, eight bytes a step: a byte below 0x20
// borrows in (word - 0x20 in every byte) and sets its top bit there while its own is clear; a
// borrow reaches a higher byte only from a lower one that is below 0x20 itself, so the answer
// for the word is exact.
bool PlainAscii(QByteArrayView bytes) {
    constexpr std::uint64_t spaces = 0x2020202020202020ull, tops = 0x8080808080808080ull;
    const char* p = bytes.data();
    const auto n = static_cast<std::size_t>(bytes.size());
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        seen |= word | ((word - spaces) & ~word);
    }
    unsigned rest = 0;
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        rest |= static_cast<unsigned>(b < 0x20) | static_cast<unsigned>(b >= 0x80);
    }
    return (seen & tops) == 0 && rest == 0;
}

// A REG_SZ value is written as a quoted string when it reads back to the same bytes: text
// without NUL or control characters, ending with one NUL. Text of printable ASCII is written
// from its bytes; any other is decoded, so that only valid UTF-8 is written as text.
bool appendPlainString(std::string& out, const QByteArray& data) {
    if (data.isEmpty() || data.back() != '\0') return false;
    const QByteArrayView body(data.constData(), data.size() - 1);
    if (PlainAscii(body)) {
        // The bytes end with their NUL, and hold no other: the C library's search stops there.
        out += '"';
        const char* p = body.data();
        const char* const end = p + body.size();
        while (p < end) {
            const std::size_t n = std::strcspn(p, "\\\"");
            out.append(p, n);
            p += n;
            if (p < end) {
                out += '\\';
                out += *p++;
            }
        }
        out += '"';
        return true;
    }
    if (body.contains('\0')) return false;
    // Stateless: bytes that end in the middle of a character are an error here, not a character
    // left for a next call, which would leave them out of the text written.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString s = decoder(body);
    if (decoder.hasError()) return false;
    for (QChar c : s)
        if (c.unicode() < 0x20) return false;
    appendQuoted(out, s);
    return true;
}

void appendDword(std::string& out, std::uint32_t n) {
    static const char digits[] = "0123456789abcdef";
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(n >> shift) & 15];
}

} // namespace

QByteArray Serialise(const Hive& h) {
    // Room for what is written, so the text grows without copying itself again.
    qsizetype room = 16;
    for (const auto& k : h.keys()) {
        room += k.path.size() + 8;
        for (const auto& v : k.values)
            room += v.name.size() + 3 * v.data.size() + 24;
    }
    // Built in a standard string, whose appends of a character or a few cost no call.
    std::string out;
    out.reserve(static_cast<std::size_t>(room));
    out += "REGEDIT4\r\n";
    for (const auto& k : h.keys()) {
        out += "\r\n[";
        appendUtf8(out, k.path);
        out += "]\r\n";
        for (const auto& v : k.values) {
            if (v.name.isEmpty())
                out += '@';
            else
                appendQuoted(out, v.name);
            out += '=';
            if (v.type == REG_SZ && appendPlainString(out, v.data)) {
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                appendDword(out, DwordOf(v.data));
            } else {
                if (v.type == REG_BINARY) {
                    out += "hex:";
                } else {
                    out += "hex(";
                    appendBytes(out, QByteArray::number(v.type, 16));
                    out += "):";
                }
                appendHex(out, v.data);
            }
            out += "\r\n";
        }
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// ---- reading ---------------------------------------------------------------------------------

namespace {

// Reads a quoted string starting at s[i] == '"'; i ends after the closing quote.
std::optional<QString> unquote(QStringView s, qsizetype& i) {
    if (i >= s.size() || s[i] != QLatin1Char('"')) return std::nullopt;
    QString out;
    qsizetype from = i + 1; // start of the text not yet copied
    for (++i; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            out += s.sliced(from, i - from);
            ++i;
            return out;
        }
        if (c == QLatin1Char('\\') && i + 1 < s.size() &&
            (s[i + 1] == QLatin1Char('\\') || s[i + 1] == QLatin1Char('"'))) {
            out += s.sliced(from, i - from);
            from = ++i; // the escaped character is copied with the text after it
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> parseHex(QStringView s) {
    QByteArray out;
    for (QStringView part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xFF) return std::nullopt;
        out.append(static_cast<char>(b));
    }
    return out;
}

// The lines of the file as text, without their line ends.
QStringList lines(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        text = d(QByteArrayView(bytes).sliced(2));
    } else {
        const QByteArrayView body =
            bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
        bool error = false;
        text = decodeUtf8(body, &error);
        if (error) {
            // A hive carried over from Windows is in the ANSI code page; a line that is not
            // UTF-8 is read in it, so one damaged line does not change how the others read.
            QStringList out;
            for (QByteArrayView line : QByteArray(body.data(), body.size()).split('\n')) {
                bool bad = false;
                QString s = decodeUtf8(line, &bad);
                out << (bad ? fromAnsi(line.toByteArray()) : s);
            }
            for (QString& l : out)
                if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            return out;
        }
    }
    QStringList out = text.split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return out;
}

bool hasLoneSurrogate(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            ++i;
        else if (t[i].isSurrogate())
            return true;
    }
    return false;
}

bool isHeader(QStringView t) {
    return t == QLatin1String("REGEDIT4") || t == QLatin1String("Windows Registry Editor Version 5.00");
}

// One value line: name and value, or the reason it does not parse.
struct ValueLine {
    Value value;
    bool deletion = false; // "name"=- : means nothing in a hive file
    QString error;
};

// Where the value of a value line begins (after its name, "=" and the blanks around it), or -1
// with the reason when the line has no name and "=".
qsizetype valueStart(QStringView t, QString* name, QString* error) {
    qsizetype i = 0;
    if (t.startsWith(QLatin1Char('@'))) {
        i = 1;
    } else {
        const auto q = unquote(t, i);
        if (!q) {
            if (error) *error = QStringLiteral("a value name must be in double quotes");
            return -1;
        }
        if (name) *name = *q;
    }
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    if (i >= t.size() || t[i] != QLatin1Char('=')) {
        if (error) *error = QStringLiteral("\"=\" expected after the value name");
        return -1;
    }
    ++i;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    return i;
}

// Whether the next line belongs to this one: only the bytes of a hex value go on over lines.
// A comment or a key line ending in "\" stands alone, whatever it contains.
bool continues(QStringView t) {
    if (!t.endsWith(QLatin1Char('\\'))) return false;
    const qsizetype i = valueStart(t, nullptr, nullptr);
    return i >= 0 && t.sliced(i).startsWith(QLatin1String("hex"), Qt::CaseInsensitive);
}

ValueLine parseValue(QStringView t) {
    ValueLine out;
    const qsizetype i = valueStart(t, &out.value.name, &out.error);
    if (i < 0) return out;
    const QStringView rest = t.sliced(i);
    Value& v = out.value;
    if (rest == QLatin1String("-")) {
        out.deletion = true;
    } else if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype j = 0;
        const auto s = unquote(rest, j);
        if (!s || !rest.sliced(j).trimmed().isEmpty())
            return {{}, false, QStringLiteral("the text of a value must end with a double quote")};
        v.type = REG_SZ;
        v.data = s->toUtf8();
        v.data.append('\0');
    } else if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QStringView digits = rest.sliced(6).trimmed();
        const uint n32 = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return {{}, false, QStringLiteral("dword: must be followed by up to 8 hexadecimal digits")};
        v.type = REG_DWORD;
        v.data = DwordData(n32);
    } else if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        QStringView typed = rest.sliced(3);
        v.type = REG_BINARY;
        if (typed.startsWith(QLatin1Char('('))) {
            const qsizetype close = typed.indexOf(QLatin1Char(')'));
            bool ok = false;
            v.type = close > 1 ? typed.sliced(1, close - 1).toUInt(&ok, 16) : 0;
            if (!ok) return {{}, false, QStringLiteral("hex(type) needs a hexadecimal type number")};
            typed = typed.sliced(close + 1);
        }
        if (!typed.startsWith(QLatin1Char(':')))
            return {{}, false, QStringLiteral("\":\" expected after hex")};
        const auto data = parseHex(typed.sliced(1));
        if (!data)
            return {
                {}, false, QStringLiteral("hex values are bytes of two hexadecimal digits joined by commas")};
        v.data = *data;
    } else {
        return {{}, false, QStringLiteral("a value must be \"text\", dword:, hex: or hex(type):")};
    }
    return out;
}

} // namespace

Damage Parse(const QByteArray& bytes, Hive& h) {
    Damage damage;
    const auto bad = [&damage](int lineNo, int count, const QString& reason) {
        if (!damage.damaged()) {
            damage.firstBadLine = lineNo;
            damage.reason = reason;
        }
        damage.skippedLines += count;
    };

    const QStringList raw = lines(bytes);
    bool headerSeen = false;
    // The section the values belong to: a key, none yet, or one whose line was bad or that is
    // a deletion ([-key]), whose values are not used.
    enum class Section { None, Key, Bad, Deleted } section = Section::None;
    Key* current = nullptr;
    for (qsizetype n = 0; n < raw.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        QString line = raw[n];
        // Long hex values go on over several lines, each but the last ending in "\".
        int span = 1;
        while (n + 1 < raw.size() && continues(QStringView(line).trimmed())) {
            line = QStringView(line).trimmed().chopped(1).toString();
            line += QStringView(raw[++n]).trimmed();
            ++span;
        }
        const QStringView t = QStringView(line).trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        // Half of a UTF-16 pair (a hive in UTF-16 cut or edited badly) cannot be written as
        // UTF-8: it would become "?" and merge two names that differ in it. The line is damage.
        if (hasLoneSurrogate(t)) {
            bad(lineNo, span, QStringLiteral("a character is half of a UTF-16 pair"));
            if (t.startsWith(QLatin1Char('['))) section = Section::Bad;
            continue;
        }
        if (isHeader(t)) {
            headerSeen = true;
            continue;
        }
        if (!headerSeen) {
            // Not a registry file's first line; what follows is still read where it parses.
            bad(lineNo, 0, QStringLiteral("the file does not begin with REGEDIT4"));
            headerSeen = true;
        }
        if (t.startsWith(QLatin1Char('['))) {
            if (!t.endsWith(QLatin1Char(']')) || t.size() < 3) {
                bad(lineNo, span, QStringLiteral("a key name must stand between [ and ]"));
                section = Section::Bad;
                continue;
            }
            const QString path = t.sliced(1, t.size() - 2).toString();
            if (path.startsWith(QLatin1Char('-'))) {
                section = Section::Deleted;
                continue;
            }
            const QString normal = Normalise(path);
            if (normal.isEmpty()) {
                bad(lineNo, span, QStringLiteral("empty key name"));
                section = Section::Bad;
                continue;
            }
            // A name that would read as a deletion once its leading "\" is gone ([\-]) is kept
            // as written, so it reads back the same.
            current = &h.section(normal.startsWith(QLatin1Char('-')) ? path : normal);
            section = Section::Key;
            continue;
        }
        if (section == Section::Deleted) continue;
        if (section == Section::Bad) {
            damage.skippedLines += span; // a value of a key whose line was bad
            continue;
        }
        ValueLine v = parseValue(t);
        if (!v.error.isEmpty()) {
            bad(lineNo, span, v.error);
            continue;
        }
        if (section == Section::None) {
            bad(lineNo, span, QStringLiteral("a value stands before the first [key]"));
            continue;
        }
        if (!v.deletion) current->set(v.value.name, v.value.type, v.value.data);
    }
    return damage;
}

} // namespace vx::reg::text
