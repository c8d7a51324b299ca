// SPDX-License-Identifier: MIT
#include "modRegAPI.h"

#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/runmemory.h"
#include "platform/vbconv.h"
#include "platform/vberror.h"

#include <QStringDecoder>
#include <QStringList>
#include <cmath>
#include <limits>
#include <memory>

namespace vx {

using namespace vx::reg;

namespace {

int recordingDepth = 0;

void Tell(const QString& text, bool recording = recordingDepth > 0) {
    if (recording)
        MsgBoxLater(text, vbOKOnly, AppTitle());
    else
        MsgBox(text, vbOKOnly, AppTitle());
}

// The open batch of the command: the registry's own batch, the message its first change would
// have given had it failed on its own, and whether every change only records where things are.
struct OpenBatch {
    int depth = 0;
    std::unique_ptr<reg::Batch> batch;
    QString firstMessage;
    bool onlyRecording = true;
};
OpenBatch openBatch;

// Notes a change made inside a batch; outside one, nothing.
void Queued(const QString& messageIfFailed) {
    if (openBatch.depth == 0) return;
    if (openBatch.firstMessage.isEmpty()) openBatch.firstMessage = messageIfFailed;
    if (recordingDepth == 0) openBatch.onlyRecording = false;
}

// A stored text: UTF-8, a leading U+FEFF kept as part of the text.
QString StoredText(QByteArrayView bytes) {
    // Nearly every stored text is ASCII, which UTF-8 and Latin-1 read alike.
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii && !bytes.isEmpty()) return QString::fromLatin1(bytes);
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return d(bytes);
}

QString CouldNotRead(const QString& valueName) {
    return QStringLiteral("Could not read Key") + vbCrLf + QStringLiteral("key=") + valueName;
}

// The values that could not be read while a GatheredReadFailures lives, in the order met.
int gatherDepth = 0;
QStringList notRead;

// Tells that a value could not be read, or notes it for the one message of the gathering.
void TellNotRead(const QString& valueName) {
    if (gatherDepth == 0) {
        Tell(CouldNotRead(valueName));
        return;
    }
    Journal(QStringLiteral("[") + AppTitle() + QStringLiteral("] Could not read Key key=") + valueName);
    if (!notRead.contains(valueName)) notRead << valueName;
}

// The text of a value read whole, by its type. ok is false for a type this layer does not
// handle.
QString TypedText(std::uint32_t type, const QByteArray& data, bool& ok) {
    ok = true;
    if (type == REG_SZ) {
        if (data.isEmpty()) return QString();
        // The stored bytes end with the terminating NUL.
        return StoredText(QByteArrayView(data.constData(), data.size() - 1));
    }
    if (type == REG_DWORD && data.size() == 4) return StrNum(static_cast<std::int32_t>(DwordOf(data)));
    ok = false;
    return QString();
}

} // namespace

void RegistryDeleteKey(std::uint32_t root, const QString& keyPath) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, keyPath, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        Tell(QStringLiteral("Could not open key"));
        return;
    }
    RegCloseKey(key);
    if (RegDeleteKey(root, keyPath) != ERROR_SUCCESS)
        Tell(QStringLiteral("Could not delete key"));
    else
        Queued(QStringLiteral("Could not delete key"));
}

void RegistryDeleteValue(std::uint32_t root, const QString& keyPath, const QString& valueName) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, keyPath, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        Tell(QStringLiteral("Could not open key"));
        return;
    }
    if (RegDeleteValue(key, valueName) != ERROR_SUCCESS)
        Tell(QStringLiteral("Could not delete key value"));
    else
        Queued(QStringLiteral("Could not delete key value"));
    RegCloseKey(key);
}

QString RegistryGetValue(std::uint32_t root, const QString& keyPath, const QString& valueName) {
    std::uint32_t type = REG_NONE;
    QByteArray data;
    long opened = ERROR_SUCCESS;
    if (RegGetValue(root, keyPath, valueName, &type, &data, &opened) != ERROR_SUCCESS)
        return opened != ERROR_SUCCESS ? REGKEYNOTFOUND : VALUENAMENOTFOUND;
    bool ok = false;
    const QString text = TypedText(type, data, ok);
    if (!ok) TellNotRead(valueName);
    return text;
}

QString RegistryGetValueWarn(std::uint32_t root, const QString& keyPath, const QString& valueName) {
    // A missing value leaves the type unknown and is reported like one of another type.
    std::uint32_t type = REG_NONE;
    QByteArray data;
    long opened = ERROR_SUCCESS;
    RegGetValue(root, keyPath, valueName, &type, &data, &opened);
    if (opened != ERROR_SUCCESS) {
        Tell(QStringLiteral("Could not open key"));
        return QString();
    }
    bool ok = false;
    const QString text = TypedText(type, data, ok);
    if (!ok) TellNotRead(valueName);
    return text;
}

void RegistrySetValue(std::uint32_t root, const QString& keyPath, const QString& type,
                      const QString& valueName, const QString& value) {
    if (value.isEmpty()) {
        Tell(QStringLiteral("Bad input to creat value") + vbCrLf + QStringLiteral("Value =  ") + value);
        return;
    }
    HKEY key = 0;
    if (RegCreateKeyEx(root, keyPath, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        Tell(QStringLiteral("Could not open key"));
        return;
    }
    long rc = ERROR_SUCCESS;
    if (type == QLatin1String("String")) {
        QByteArray data = value.toUtf8();
        data.append('\0');
        rc = RegSetValueEx(key, valueName, REG_SZ, data);
    } else if (type == QLatin1String("Number")) {
        const double n = std::nearbyint(LeadingNumber(value));
        if (!std::isfinite(n) || n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max()) {
            // A number that does not fit a 32-bit value is no failure of this layer to report:
            // it goes to the caller as the run-time error it is, and the caller's own handling
            // decides. The key is closed first; nothing was written.
            RegCloseKey(key);
            throw VbError(6, QStringLiteral("Overflow"));
        } else {
            rc = RegSetValueEx(key, valueName, REG_DWORD,
                               DwordData(static_cast<std::uint32_t>(static_cast<std::int32_t>(n))));
        }
    } else {
        Tell(QStringLiteral("Bad input to create value") + vbCrLf + QStringLiteral("Type =  ") + type);
        RegCloseKey(key);
        return;
    }
    if (rc != ERROR_SUCCESS)
        Tell(QStringLiteral("Could not set value"));
    else
        Queued(QStringLiteral("Could not set value"));
    RegCloseKey(key);
}

RegistryBatch::RegistryBatch() {
    if (openBatch.depth++ == 0) {
        openBatch.batch = std::make_unique<reg::Batch>();
        openBatch.firstMessage.clear();
        openBatch.onlyRecording = true;
    }
}

RegistryBatch::~RegistryBatch() {
    if (openBatch.depth == 0) return; // dropped by RegistryForgetRunState
    if (--openBatch.depth > 0) return;
    const std::unique_ptr<reg::Batch> batch = std::move(openBatch.batch);
    const QString message = openBatch.firstMessage;
    const bool recording = openBatch.onlyRecording && !message.isEmpty();
    openBatch.firstMessage.clear();
    // The registry layer has written the reason to stderr.
    if (batch->Commit() == ERROR_SUCCESS) return;
    Tell(message.isEmpty() ? QStringLiteral("Could not set value") : message, recording);
}

GatheredReadFailures::GatheredReadFailures() {
    if (gatherDepth++ == 0) notRead.clear();
}

GatheredReadFailures::~GatheredReadFailures() {
    if (--gatherDepth > 0 || notRead.isEmpty()) return;
    // One value reads as it always has; more name one key a line.
    QString text = QStringLiteral("Could not read Key");
    for (const QString& name : std::as_const(notRead))
        text += vbCrLf + QStringLiteral("key=") + name;
    notRead.clear();
    Tell(text);
}

void RegistryForgetRunState() {
    reg::ForgetRunState();
    // The registry has dropped the batch's state: this one has nothing left to write.
    openBatch.batch.reset();
    openBatch.depth = 0;
    openBatch.firstMessage.clear();
    openBatch.onlyRecording = true;
    notRead.clear();
}

namespace {
const run::Piece memory("registry access", RegistryForgetRunState);
} // namespace

RecordingWrites::RecordingWrites() {
    ++recordingDepth;
}

RecordingWrites::~RecordingWrites() {
    --recordingDepth;
}

} // namespace vx
