// SPDX-License-Identifier: MIT
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "platform/vberror.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx {
namespace {

// Checks the registry helpers by what they return, what they leave stored and which message boxes
// they raise. Values go in through RegistrySetValue, or byte for byte through the fixture's raw
// helper, and come back through the quiet RegistryGetValue or through RegistryGetValueWarn. The
// quiet reader answers a missing key or value with a marker string, while the warning one returns
// an empty string and shows a box. The box recorder is shared by the steps of a test, so a test
// either clears it or keeps counting from the earlier boxes.
const QString kKey = QStringLiteral("SOFTWARE\\Vorlix\\Config");

class RegApiTest : public test::PrefixTest {
protected:
    // Stores a raw value of any type, as another program might.
    void raw(const QString& name, std::uint32_t type, const QByteArray& data) {
        // The key is created if it is absent, so a test may start with this call. A failed ASSERT
        // leaves this helper but not the calling test, which would run on and fail again at its
        // reads.
        reg::HKEY k = 0;
        ASSERT_EQ(reg::RegCreateKeyEx(HKEY_LOCAL_MACHINE_ROOT, kKey, reg::KEY_ALL_ACCESS, &k),
                  reg::ERROR_SUCCESS);
        ASSERT_EQ(reg::RegSetValueEx(k, name, type, data), reg::ERROR_SUCCESS);
        reg::RegCloseKey(k);
    }
};

TEST_F(RegApiTest, QuietAndWarningReadsOfMissingKeysAndValues) {
    struct Case {
        bool keyExists;
        bool warn;
        QString result;
        QString box; // "" = no box
    };
    // The name after "key=" is that of the value, not the path of the key.
    const QString couldNotRead = QStringLiteral("Could not read Key\r\nkey=Missing");
    const Case cases[] = {
        {false, false, QStringLiteral("REGKEYNOTFOUND"), QString()},
        {false, true, QString(), QStringLiteral("Could not open key")},
        {true, false, QStringLiteral("VALUENAMENOTFOUND"), QString()},
        {true, true, QString(), couldNotRead},
    };
    for (const auto& c : cases) {
        // A new prefix for each round keeps a key made by one case from deciding the next, and the
        // box recorder, which lives longer than the round, is emptied with it.
        test::ScratchPrefix fresh;
        boxes.clear();
        // Storing a value under another name brings the key into being while "Missing" stays
        // absent, so the read fails at the value and not at the key.
        if (c.keyExists)
            RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"), QStringLiteral("Other"),
                             QStringLiteral("x"));
        const QString got =
            c.warn ? RegistryGetValueWarn(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Missing"))
                   : RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Missing"));
        EXPECT_EQ(got, c.result);
        if (c.box.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0u);
        } else {
            // Must be an ASSERT, since last() below needs a recorded box.
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.last().prompt, c.box);
            EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
            EXPECT_EQ(boxes.last().flags, vbOKOnly);
        }
    }
}

TEST_F(RegApiTest, ReadsTextDwordAndRefusesOtherTypes) {
    // The length is given because the bytes contain NULs, at which a plain C string would end. The
    // bytes are in little-endian order, so this is 5.
    raw(QStringLiteral("Five"), reg::REG_DWORD, QByteArray("\x05\x00\x00\x00", 4));
    raw(QStringLiteral("AllBits"), reg::REG_DWORD, QByteArray("\xff\xff\xff\xff", 4));
    raw(QStringLiteral("Empty"), reg::REG_SZ, QByteArray());
    raw(QStringLiteral("Blob"), reg::REG_BINARY, QByteArray("\x01\x02", 2));
    // Both readers must agree here: they differ over what is missing, not over what is stored.
    // Even the quiet one shows a box for a type it cannot turn into text.
    for (bool warn : {false, true}) {
        boxes.clear();
        auto read = [&](const char* n) {
            return warn ? RegistryGetValueWarn(HKEY_LOCAL_MACHINE_ROOT, kKey, QLatin1String(n))
                        : RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QLatin1String(n));
        };
        // A number that is not negative reads back with a space where a negative one has its minus
        // sign. A DWORD is taken as signed, so four bytes of 0xff give -1 and not 4294967295.
        EXPECT_EQ(read("Five"), QStringLiteral(" 5"));
        EXPECT_EQ(read("AllBits"), QStringLiteral("-1"));
        EXPECT_EQ(read("Empty"), QString());
        // Counted before the blob is read, so the single box found afterwards must come from the
        // blob.
        EXPECT_EQ(boxes.count(), 0u);
        EXPECT_EQ(read("Blob"), QString());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("Could not read Key\r\nkey=Blob"));
    }
}

TEST_F(RegApiTest, SetValueStoresTextWithOneNulAndCreatesMissingLevels) {
    // The leading and trailing backslashes must be dropped: the key is opened below by the same
    // path without them.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("\\SOFTWARE\\Vorlix\\New\\Deep\\"),
                     QStringLiteral("String"), QStringLiteral("V"), QStringLiteral("abc"));
    EXPECT_EQ(boxes.count(), 0u);
    reg::HKEY k = 0;
    ASSERT_EQ(reg::RegOpenKeyEx(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\New\\Deep"),
                                reg::KEY_QUERY_VALUE, &k),
              reg::ERROR_SUCCESS);
    std::uint32_t type = 0, size = 0;
    // With a null data pointer the call reports just the type and the size.
    ASSERT_EQ(reg::RegQueryValueEx(k, QStringLiteral("V"), &type, nullptr, &size), reg::ERROR_SUCCESS);
    reg::RegCloseKey(k);
    EXPECT_EQ(type, reg::REG_SZ);
    // Three characters and one closing NUL make 4 bytes; a missing or doubled NUL would give 3 or
    // 5.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\New\\Deep"),
                               QStringLiteral("V")),
              QStringLiteral("abc"));
    // The letters after the number do not stop the conversion, and 2.5 is stored as 2, not 3.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Number"), QStringLiteral("N"),
                     QStringLiteral("2.5kg"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("N")), QStringLiteral(" 2"));
}

TEST_F(RegApiTest, ANumberThatDoesNotFitGoesToTheCallerAndWritesNothing) {
    // The first two lie one past either end of the signed 32-bit range; the third is too long even
    // for 64 bits.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        SCOPED_TRACE(text);
        try {
            RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Number"), QStringLiteral("N"),
                             QString::fromLatin1(text));
            // Reached if the call returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error reached the caller";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), 6);
            EXPECT_EQ(e.Description(), QStringLiteral("Overflow"));
        }
        // This marker stands for a missing value, not a missing key: the key exists by now
        // although no number was stored in it.
        EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("N")),
                  QStringLiteral("VALUENAMENOTFOUND"));
    }
    EXPECT_EQ(boxes.count(), 0u) << "the caller, not this layer, tells the user";
    // The edges of the 32-bit range still fit.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Number"), QStringLiteral("N"),
                     QStringLiteral("-2147483648"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("N")),
              QStringLiteral("-2147483648"));
    // Slightly above the largest value, yet accepted, because the fraction goes before the range
    // matters: 2147483647.4 becomes 2147483647.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Number"), QStringLiteral("N"),
                     QStringLiteral("2147483647.4"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("N")),
              QStringLiteral(" 2147483647"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RegApiTest, SetValueRefusesEmptyTextAndUnknownTypesWritingNothing) {
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"), QStringLiteral("V"), QString());
    // The type name is compared with regard to case: "string" is refused where "String" is
    // accepted elsewhere in these tests.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("string"), QStringLiteral("V"),
                     QStringLiteral("x"));
    ASSERT_EQ(boxes.count(), 2u);
    // The prompt ends in two spaces because the refused text, which would follow them, is empty.
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Bad input to creat value\r\nValue =  "));
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("Bad input to create value\r\nType =  string"));
    // The empty value created not even the key.
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("V")),
              QStringLiteral("VALUENAMENOTFOUND"));
    EXPECT_EQ(
        RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix"), QStringLiteral("V")),
        QStringLiteral("VALUENAMENOTFOUND"));
}

TEST_F(RegApiTest, DeletesReportWhatIsMissing) {
    // Nothing has been stored yet, so this call and the next both fail at opening the key.
    RegistryDeleteKey(HKEY_LOCAL_MACHINE_ROOT, kKey);
    RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("V"));
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"), QStringLiteral("V"),
                     QStringLiteral("x"));
    RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Absent"));
    RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("V"));
    // Four deletes have run but three boxes are expected, since the last one found its value and
    // stays silent.
    const std::vector<QString> expected = {QStringLiteral("Could not open key"),
                                           QStringLiteral("Could not open key"),
                                           QStringLiteral("Could not delete key value")};
    EXPECT_EQ(boxes.prompts(), expected);
    // Deleting the last value leaves the key in place; after the key itself is deleted below, the
    // marker changes to the one for a missing key.
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("V")),
              QStringLiteral("VALUENAMENOTFOUND"));
    RegistryDeleteKey(HKEY_LOCAL_MACHINE_ROOT, kKey);
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("V")),
              QStringLiteral("REGKEYNOTFOUND"));
    EXPECT_EQ(boxes.count(), 3u);
}

TEST_F(RegApiTest, TextBeginningWithByteOrderMarkReadsBackWhole) {
    const QString text = QStringLiteral("\uFEFFPump");
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"), QStringLiteral("Bom"), text);
    // Another write to the same key comes between storing and reading, so the mark has to survive
    // that too.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"), QStringLiteral("Other"),
                     QStringLiteral("x"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Bom")), text);
    EXPECT_EQ(RegistryGetValueWarn(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("Bom")), text);
    EXPECT_EQ(boxes.count(), 0u);
}

// A command that sets many values and cannot write them (here a folder stands where the hive
// file should be) says so once, not once per value, and writes none of them.
TEST_F(RegApiTest, ABatchThatCannotBeWrittenShowsOneMessage) {
    // Has to come before the batch, so that the path is already taken when the values are to be
    // written.
    ASSERT_TRUE(QDir().mkpath(reg::HiveFile(HKEY_LOCAL_MACHINE_ROOT)));
    {
        // The inner block sets the moment of writing: the batch holds the values back until it is
        // destroyed at the closing brace, and the one box appears then.
        RegistryBatch batch;
        for (int i = 1; i <= 41; ++i)
            RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, kKey, QStringLiteral("String"),
                             QStringLiteral("V%1").arg(i), QString::number(i));
        EXPECT_EQ(boxes.count(), 0u) << "nothing is said before the batch is written";
    }
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Could not set value")});
    // The folder is still there, so the failed write did not replace it with a file.
    EXPECT_TRUE(QFileInfo(reg::HiveFile(HKEY_LOCAL_MACHINE_ROOT)).isDir());
}

} // namespace
} // namespace vx
