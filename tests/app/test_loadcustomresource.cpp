// SPDX-License-Identifier: MIT
#include "app/clsLoadCustomResource.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "resources/resdata.h"
#include "tests/support/testenv.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace vx {
namespace {

// The system's temporary folder lies in the test's own prefix.
class LoadCustomResourceTest : public test::PrefixTest {
protected:
    // The old TMPDIR is read before it is replaced. The new folder has to be created too, since
    // GetTempFile gives no name when its folder is missing. Being new, it holds just what the test
    // puts there, which is what lets tempFiles() prove that a loader left nothing behind.
    LoadCustomResourceTest() : previousTmp_(qgetenv("TMPDIR")) {
        tmp_ = prefix.path() + QStringLiteral("/tmp");
        QDir().mkpath(tmp_);
        qputenv("TMPDIR", tmp_.toLocal8Bit());
    }
    // The environment belongs to the whole process, so it is put back for later tests. qgetenv
    // gives an empty result both for an unset and for an empty variable, and both end up unset
    // here.
    ~LoadCustomResourceTest() override {
        if (previousTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmp_);
    }

    QStringList tempFiles() const { return QDir(tmp_).entryList(QDir::Files, QDir::Name); }
    // A file that can't be opened gives a marker instead of empty bytes, so it can't pass for an
    // empty file.
    static QByteArray bytesOf(const QString& windowsPath) {
        QFile f(winpath::toHost(windowsPath));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Reads the item without going through the loader, which gives the tests an independent copy
    // to compare with. EXPECT is used because a fatal assertion needs a function that returns
    // void.
    static QByteArray item(int id, const char* type) {
        QByteArray data;
        EXPECT_TRUE(LoadResData(id, QLatin1String(type), &data));
        return data;
    }

    clsLoadCustomResource loader;
    // A host path, not a Windows one.
    QString tmp_;

private:
    QByteArray previousTmp_;
};

// Text after the first NUL is dropped even if another NUL follows, and a NUL at the start leaves
// an empty string.
TEST(StripTerminator, CutsAtTheFirstNul) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("def") + QChar(0), QStringLiteral("abc")},
        {QString(QChar(0)) + QStringLiteral("abc"), QString()},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clsLoadCustomResource::StripTerminator(in), out);
}

TEST_F(LoadCustomResourceTest, DocumentsAreWrittenByteForByteToFreshTempFiles) {
    const std::pair<int, const char*> docs[] = {
        {101, "rtfAboutDescription"}, {102, "rtfAboutWarning"}, {103, "rtfHelp"}};
    QStringList names;
    for (const auto& [id, type] : docs) {
        const QString file = loader.LoadRTFResource(id, QLatin1String(type));
        ASSERT_FALSE(file.isEmpty()) << type;
        // Windows form, in the system's temporary folder, named ~rsXXXX.tmp.
        EXPECT_TRUE(file.startsWith(sys::TempPath(), Qt::CaseInsensitive)) << file.toStdString();
        // The pattern is anchored at the tilde, so it matches only if TempPath() ends with its
        // separator.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^~rs[0-9A-F]{4}\\.tmp$"))
                        .match(file.mid(sys::TempPath().size()))
                        .hasMatch())
            << file.toStdString();
        EXPECT_EQ(bytesOf(file), item(id, type)) << type;
        names << file;
    }
    // The set drops duplicates, so equal sizes mean that no two documents share a file.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    EXPECT_EQ(tempFiles().size(), 3); // left for the caller to load and delete
    EXPECT_EQ(loader.LoadTextResourceName(103, QStringLiteral("rtfHelp")).isEmpty(), false);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LoadCustomResourceTest, AMissingItemGivesNothingAndSaysNothing) {
    // Id and type are looked up together: 101 exists, but not as rtfHelp. An id of -1 fits into 16
    // bits, so it is an ordinary miss and not an overflow. LoadTextResourceString is left to its
    // own test, as it reports a miss in a box.
    const std::pair<int, const char*> missing[] = {
        {101, "rtfHelp"}, {104, "rtfHelp"}, {103, "rtfNoSuchType"}, {-1, "rtfHelp"}};
    for (const auto& [id, type] : missing) {
        EXPECT_TRUE(loader.LoadRTFResource(id, QLatin1String(type)).isEmpty()) << id << type;
        EXPECT_TRUE(loader.LoadTextResourceName(id, QLatin1String(type)).isEmpty()) << id << type;
        EXPECT_TRUE(loader.LoadPictureResource(id, QLatin1String(type)).isNull()) << id << type;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LoadCustomResourceTest, AnIdBeyondSixteenBitsGoesToTheCallerAsOverflow) {
    using Loader = std::function<void(std::int32_t id)>;
    // The lambdas drop the differing return values, so one loop can drive all four loaders with a
    // 32-bit id.
    const std::pair<const char*, Loader> loaders[] = {
        {"LoadRTFResource",
         [this](std::int32_t id) { loader.LoadRTFResource(id, QStringLiteral("rtfHelp")); }},
        {"LoadTextResourceName",
         [this](std::int32_t id) { loader.LoadTextResourceName(id, QStringLiteral("rtfHelp")); }},
        {"LoadTextResourceString",
         [this](std::int32_t id) { loader.LoadTextResourceString(id, QStringLiteral("rtfHelp")); }},
        {"LoadPictureResource",
         [this](std::int32_t id) { loader.LoadPictureResource(id, QStringLiteral("rtfHelp")); }},
    };
    for (const auto& [name, load] : loaders) {
        // 32768 and -32769 are the first values outside the 16-bit range on either side.
        for (std::int32_t id : {32768, 40000, -32769}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(id));
            try {
                load(id);
                // Reached only if the call returned normally, which would mean the id was cut to
                // 16 bits or the error was swallowed.
                ADD_FAILURE() << "no error reached the caller";
            } catch (const VbError& e) {
                EXPECT_EQ(e.Number(), 6);
                EXPECT_EQ(e.Description(), QStringLiteral("Overflow"));
            }
        }
    }
    EXPECT_EQ(boxes.count(), 0u) << "the caller's handling decides what the user sees";
    EXPECT_TRUE(tempFiles().isEmpty());
    // The highest 16-bit id is still an id: it is looked for and simply not found.
    EXPECT_TRUE(loader.LoadRTFResource(32767, QStringLiteral("rtfHelp")).isEmpty());
}

TEST_F(LoadCustomResourceTest, AGivenFileIsOverwrittenFromItsStart) {
    const QByteArray doc = item(102, "rtfAboutWarning");
    const QString file = QStringLiteral("c:\\work\\given.rtf");
    const QByteArray tail = "TAIL-OF-THE-OLD-CONTENT";
    // The filler is exactly as long as the item, so the tail begins at the byte where writing
    // stops. The check below expects the tail to survive: an existing file is not cut to the new
    // length, and a longer one keeps its old end.
    prefix.writeFile(winpath::toHost(file), QByteArray(doc.size(), 'x') + tail);

    EXPECT_EQ(loader.LoadRTFResource(102, QStringLiteral("rtfAboutWarning"), file), file);
    EXPECT_EQ(bytesOf(file), doc + tail);
    EXPECT_TRUE(tempFiles().isEmpty()); // no temporary file was made

    // A file that does not exist yet is created.
    const QString fresh = QStringLiteral("c:\\work\\fresh.rtf");
    EXPECT_EQ(loader.LoadRTFResource(102, QStringLiteral("rtfAboutWarning"), fresh), fresh);
    EXPECT_EQ(bytesOf(fresh), doc);
}

// Failures come back as Visual Basic error numbers in the result, with 0 for success; they are not
// thrown as the overflow of an id is.
TEST_F(LoadCustomResourceTest, SaveResItemToDiskGivesTheErrorNumberOfEachFailure) {
    QDir().mkpath(prefix.driveC(QStringLiteral("afolder")));
    struct Case {
        const char* name;
        std::int16_t id;
        const char* type;
        QString file;
        std::int32_t result;
        bool sizeLimit = false; // the process may write no byte past 0
    };
    // The z: drive leads to the host's root, so z:\dev\full is the device /dev/full, which can be
    // opened but fails each write for lack of space. The size limit case also opens its file and
    // fails at the write, yet has a number of its own: 57 instead of 61.
    const Case cases[] = {
        {"written", 103, "rtfHelp", QStringLiteral("c:\\ok.rtf"), 0},
        {"no such item", 105, "rtfHelp", QStringLiteral("c:\\no.rtf"), 326},
        {"no file name", 103, "rtfHelp", QString(), 52},
        {"folder missing", 103, "rtfHelp", QStringLiteral("c:\\nofolder\\x.rtf"), 76},
        {"a folder in the way", 103, "rtfHelp", QStringLiteral("c:\\afolder"), 75},
        {"disk full", 103, "rtfHelp", QStringLiteral("z:\\dev\\full"), 61},
        {"past the file size limit", 103, "rtfHelp", QStringLiteral("c:\\big.rtf"), 57, true},
    };
    for (const auto& c : cases) {
        // The limit is set up only for the case that asks for it and ends with that pass of the
        // loop, so it can't disturb other files.
        std::optional<test::FullDisk> limit;
        if (c.sizeLimit) limit.emplace();
        EXPECT_EQ(loader.SaveResItemToDisk(c.id, QLatin1String(c.type), c.file), c.result) << c.name;
    }
    EXPECT_EQ(bytesOf(QStringLiteral("c:\\ok.rtf")), item(103, "rtfHelp"));
    // A missing item must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(prefix.driveC(QStringLiteral("no.rtf"))));
}

TEST_F(LoadCustomResourceTest, GetTempFileMakesUniqueEmptyFiles) {
    QString a, b;
    // With the number 0 the function looks for a free name and creates the file at once. That file
    // is what keeps the second call from getting the same name.
    ASSERT_TRUE(loader.GetTempFile(QString(), QStringLiteral("~rs"), 0, a));
    ASSERT_TRUE(loader.GetTempFile(QString(), QStringLiteral("~rs"), 0, b));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QChar(0)));
    for (const QString& f : {a, b}) {
        const QFileInfo info(winpath::toHost(f));
        EXPECT_TRUE(info.exists()) << f.toStdString();
        EXPECT_EQ(info.size(), 0) << f.toStdString();
    }

    // Into a folder of the caller's; only three characters of the prefix are used.
    QDir().mkpath(prefix.driveC(QStringLiteral("t")));
    QString c;
    // This folder is given without a backslash at its end and the calls below give it with one; in
    // both cases the name has exactly one.
    ASSERT_TRUE(loader.GetTempFile(QStringLiteral("c:\\t"), QStringLiteral("~rsLONG"), 0, c));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^c:\\\\t\\\\~rs[0-9A-F]{4}\\.tmp$")).match(c).hasMatch())
        << c.toStdString();

    // A number of the caller's, the lowest and the highest too, forms the name without creating
    // the file.
    for (const auto& [unique, name] : {std::pair<std::int16_t, const char*>{0x2A, "c:\\t\\~rs002A.tmp"},
                                       {1, "c:\\t\\~rs0001.tmp"},
                                       {-1, "c:\\t\\~rsFFFF.tmp"}}) {
        QString d;
        // The number is signed but is written as four unsigned hexadecimal digits, so -1 becomes
        // FFFF.
        ASSERT_TRUE(loader.GetTempFile(QStringLiteral("c:\\t\\"), QStringLiteral("~rs"), unique, d)) << name;
        EXPECT_EQ(d, QString::fromLatin1(name));
        EXPECT_FALSE(QFileInfo::exists(winpath::toHost(d))) << name;
    }

    // No such folder: no name.
    QString e = QStringLiteral("unchanged");
    // The variable starts with text in it, so the check for empty shows that a failure clears the
    // caller's string and doesn't leave an old name there.
    EXPECT_FALSE(loader.GetTempFile(QStringLiteral("c:\\missing"), QStringLiteral("~rs"), 0, e));
    EXPECT_TRUE(e.isEmpty());

    // The name and its terminator must fit 255 characters: the longest folder that allows it
    // gives a name of 254, one character more gives none.
    const QString longest = QStringLiteral("c:\\") + QString(239, QLatin1Char('f'));
    QString f;
    // The folder has 3 + 239 = 242 characters and "\~rs0001.tmp" adds 12, which makes 254, or 255
    // with the terminator. The folder is never created: with a number given, only the name is
    // formed.
    ASSERT_TRUE(loader.GetTempFile(longest, QStringLiteral("~rs"), 1, f));
    EXPECT_EQ(f, longest + QStringLiteral("\\~rs0001.tmp"));
    EXPECT_EQ(f.size(), 254);
    EXPECT_FALSE(loader.GetTempFile(longest + QLatin1Char('f'), QStringLiteral("~rs"), 1, f));
}

// Names left by earlier runs are skipped: in a folder where all but one are taken the free one
// is found, and once that is taken too no name is made.
TEST_F(LoadCustomResourceTest, GetTempFileSkipsTakenNamesAndSaysWhenNoneIsLeft) {
    const QString folder = prefix.driveC(QStringLiteral("crowded"));
    QDir().mkpath(folder);
    // Zero is left out because it asks for a search and is not a number to try. The counter is
    // wider than 16 bits; a 16-bit one would wrap after FFFF and the loop would never end.
    for (unsigned n = 1; n <= 0xFFFF; ++n) {
        if (n == 0x1234) continue;
        // The digits are in upper case like those GetTempFile writes, because on a host that tells
        // case apart ~rs00ab.tmp would not take the name ~rs00AB.tmp.
        const QByteArray name = QFile::encodeName(
            folder +
            QStringLiteral("/~rs%1.tmp").arg(QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper()));
        // O_EXCL makes the call fail if the name exists already. The descriptor is closed in the
        // same pass, since 65534 open files would exceed the usual limit of a process.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    QString name;
    // The search has to cover the whole range, wherever it starts, to reach the one gap. It also
    // creates the file, so this call itself uses up the last name.
    ASSERT_TRUE(loader.GetTempFile(QStringLiteral("c:\\crowded"), QStringLiteral("~rs"), 0, name));
    EXPECT_EQ(name, QStringLiteral("c:\\crowded\\~rs1234.tmp"));
    QString none;
    EXPECT_FALSE(loader.GetTempFile(QStringLiteral("c:\\crowded"), QStringLiteral("~rs"), 0, none));
}

TEST_F(LoadCustomResourceTest, WithoutATempFolderTheLoadersFailQuietly) {
    // The loader was built before this change, so the folder must be looked up when a file is
    // asked for and not kept from construction. The fixture's destructor puts the variable back.
    qputenv("TMPDIR", (tmp_ + QStringLiteral("/gone")).toLocal8Bit());
    QString name;
    EXPECT_FALSE(loader.GetTempFile(QString(), QStringLiteral("~rs"), 0, name));
    EXPECT_TRUE(loader.LoadRTFResource(103, QStringLiteral("rtfHelp")).isEmpty());
    EXPECT_EQ(boxes.count(), 0u);
}

// The text travels through a temporary file that the loader removes itself, whereas
// LoadRTFResource leaves its file to the caller.
TEST_F(LoadCustomResourceTest, TextResourceIsReadBackAndItsFileRemoved) {
    const QString text = loader.LoadTextResourceString(102, QStringLiteral("rtfAboutWarning"));
    EXPECT_EQ(text, QString::fromLatin1(item(102, "rtfAboutWarning")));
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(boxes.count(), 0u);

    // A failure is reported in a box.
    EXPECT_TRUE(loader.LoadTextResourceString(999, QStringLiteral("rtfAboutWarning")).isEmpty());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Unable to save resource item to disk!"));
    EXPECT_EQ(boxes.last().flags, vbCritical + vbOKOnly);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
}

// Item 101 exists, so the lookup succeeds and the failure comes later, when its bytes turn out to
// be no picture. A temporary file made on the way has to be removed on this path as well.
TEST_F(LoadCustomResourceTest, AnItemThatIsNoPictureGivesNoPictureAndLeavesNoFile) {
    EXPECT_TRUE(loader.LoadPictureResource(101, QStringLiteral("rtfAboutDescription")).isNull());
    EXPECT_TRUE(tempFiles().isEmpty());
}

} // namespace
} // namespace vx
