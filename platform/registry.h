// SPDX-License-Identifier: MIT
// The registry, kept in REGEDIT4 text files in the prefix: system.reg for HKEY_LOCAL_MACHINE,
// user.reg for HKEY_CURRENT_USER. The calls follow the Windows registry functions closely
// (open, create, query, set, delete value, delete key, close), so the program's registry layer
// above reads like it does on Windows.
//
// The parsed hive is kept in memory and parsed again only when its file changed. Reading needs
// no write access: a read takes the shared lock on the lock file beside the hive where it can,
// else it reads the file as it stands, which the writer keeps whole. A change loads, changes
// and writes back under the exclusive lock, writing to a temporary file that is synced and
// renamed over the old one: two running copies never lose each other's writes and a crash never
// leaves half a hive. A hive with lines that do not parse keeps every key and value that does;
// the file is copied aside unchanged and reported once, and the next change writes it whole.
// A hive that cannot be read (or damaged and not copied aside) is never written over. A write
// that fails says why on stderr.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vx::reg {

using HKEY = std::uint32_t;

constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_NO_MORE_ITEMS = 259;
constexpr long ERROR_CANTWRITE = 1013;

constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;

constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// A REG_DWORD value's four bytes, lowest first, and the number they hold (0 unless there are
// exactly four).
QByteArray DwordData(std::uint32_t n);
std::uint32_t DwordOf(const QByteArray& data);

// Key paths are relative to the root, levels joined by "\"; leading, trailing and doubled "\"
// are ignored. Key and value names are matched without regard to case.
long RegOpenKeyEx(HKEY root, const QString& subKey, std::uint32_t access, HKEY* result);
long RegCreateKeyEx(HKEY root, const QString& subKey, std::uint32_t access, HKEY* result);
// With data null only the type and size are reported. With data given, *size is the caller's
// buffer size: a larger value gives ERROR_MORE_DATA; otherwise data receives the bytes and
// *size their number. A REG_SZ value's bytes end with one NUL.
long RegQueryValueEx(HKEY key, const QString& valueName, std::uint32_t* type, QByteArray* data,
                     std::uint32_t* size);
// Opens subKey below root, reads one value whole and closes the key, in one look-up of the
// hive: what RegOpenKeyEx, RegQueryValueEx and RegCloseKey answer one after the other. *openRc
// (when given) is what the open answers; the result is what the query answers, or the open's
// failure.
long RegGetValue(HKEY root, const QString& subKey, const QString& valueName, std::uint32_t* type,
                 QByteArray* data, long* openRc = nullptr);
// The value at a position of the key (from 0, in stored order): its name, type and bytes.
// ERROR_NO_MORE_ITEMS past the last one.
long RegEnumValue(HKEY key, std::uint32_t index, QString* valueName, std::uint32_t* type, QByteArray* data);
long RegSetValueEx(HKEY key, const QString& valueName, std::uint32_t type, const QByteArray& data);
long RegDeleteValue(HKEY key, const QString& valueName);
// Deletes the key and everything below it.
long RegDeleteKey(HKEY root, const QString& subKey);
long RegCloseKey(HKEY key);

// Host path of the hive file of a root key.
QString HiveFile(HKEY root);

// How many times a hive file was read from disk, and written, since the program started
// (whatever the root): what a start or a command costs in file work.
struct FileCounts {
    long reads = 0;
    long writes = 0;
};
FileCounts HiveFileCounts();

// Forgets the parsed hives, so the next call reads each file again, as the next start of the
// program does: what a test reads back is then what the file holds. Not inside a batch.
void ForgetLoadedHives();
// Forgets everything this run has learnt of the hive files, as a new start of the program finds
// them: the parsed hives, the damage and refusals already told, the last write's failure, the
// file counts, the open handles, and a batch still open, whose changes are dropped unwritten.
// Part of the run's memory (runmemory.h).
void ForgetRunState();

// Gathers the changes of the calls made while it is open into one write per hive: one lock,
// one atomic write, all of the changes or none. Reads inside see the batch's changes. A batch
// opened inside another joins it; the outermost one writes. The destructor commits what
// Commit has not.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Writes the changes; ERROR_SUCCESS, or the failure with its reason in errorString().
    long Commit();
    QString errorString() const { return error_; }

private:
    bool done_ = false;
    unsigned generation_ = 0;
    long rc_ = ERROR_SUCCESS;
    QString error_;
};

} // namespace vx::reg
