// SPDX-License-Identifier: MIT
// The string table, the icons and the documents that the windows load by id.
#include "platform/richtext.h"
#include "platform/vbconv.h"
#include "resources/icons.h"
#include "resources/resdata.h"
#include "resources/stringtable.h"

#include <QImage>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace vx {
namespace {

// Checks the resource lookups against fixed expectations: texts, icons and documents are each
// loaded by number, and numbers without an entry must give an empty text, a null picture or false.
// Some texts hold the first or last id of a list, so the tests follow them to the entries in
// between and check that none is missing. Documents are converted from RTF to plain text, one line
// for each paragraph, before phrases are looked for. There is no fixture, and no test needs
// another to have run first.
TEST(StringTable, HoldsTheTextsTheWindowsLoad) {
    struct Entry {
        int id;
        const char* text;
    };
    // Blanks, quotation marks and spelling are part of the texts.
    const Entry entries[] = {
        {205, "Manually turn relay ON (will not override \"STOP\")"},
        {210, "Change state of relay (ON changes to OFF)"},
        {225, "User Defined Relay Name "},
        {230, "Selected Days of week: 1=Sun,2=Mon,3=Tue,4=Wed,5=Thur,6=Fri,7=Sat "},
        {235, "End Time"},
        {240, "Start Time"},
        {245, "(E)ven,(O)dd,(D)ay,(H)our,(M)inute,(S)econd, TH, MH, BH, ## Cyclic Minutes"},
        {250, "Total Time ON or Method ON"},
        {255, "\"STOP\" and RESET this relay, (overrides ALL other settings)"},
        {260, "User selected icon, (32 x 32 & 16 x 16 only)"},
        {265, "Total Count, Input signal changes to ON"},
        {300, "Below are the settings for your Interface Board #"},
        {302, "Information Only, see Documentation"},
        {303, "Usually the same as \"Base Address\", see Documentation"},
        {304, "Input Register Address, usually (Base + 1) or ( Base + 2), see Documentation"},
        {306,
         "Address of the register used to configure the ports on your interface card - SEE CARD MANUAL (not "
         "used by all cards). Changing this will RESET Output and Input Ports"},
        {308,
         "Hex number used to configure the ports on your interface card - SEE CARD MANUAL (not used by all "
         "cards). Changing this will RESET Output and Input Ports"},
        {311, "Enter Your Default Name for this relay"},
        {312, "Enables Logging for this Board"},
        {314, "Resets This Boards Relays on Exit or New"},
        {316, "Enter Directory where you want log files created"},
        {318, "Enables warning if you enter a time that OverLaps an existing Time-Pair"},
        {330, "Choose Backgroung Color For Group 1"},
        {337, "Choose Backgroung Color For Group 8"},
        {338, "330"},
        {339, "337"},
        {340, "Select Bachground Color for Relay Name"},
        {341, "Select Color to Indicate Relay is ON"},
        {342, "Select Color to Indicate Relay is OFF"},
        {343, "Select Color to Indicate Time Pair is ON"},
        {344, "Select Color to Indicate Time Pair is OFF"},
        {345, "Select Color to Indicate Manual is ON"},
        {346, "Select Color to Indicate MAanual is NOT ON"},
        {347, "Select Color to Indictae Input is ON (High)"},
        {348, "Select Color to Indicate Input is OFF (Low)"},
        {349, "Select Background Color for Total Time"},
        {350, "340"},
        {351, "349"},
        {360, "&HC0FFFF"},
        {367, "&HFFFFFF"},
        {368, "&HFFFF&"},
        {370, "&HC0C0C0&"},
        {378, "&HFF&"},
        {500, "CBRelay16A,CBRelay16B,CBRelay16A,CBRelay16B"},
        {501, "300,302,308,30A"},
        {502, "301,303,309,30B"},
        {503, "0,0,0,0"},
        {504, "0,0,0,0"},
        {520, "CBRelay08"},
        {521, "CBRelay16A"},
        {522, "CBRelay16B"},
        {523, "8255PortA"},
        {524, "8255PortB"},
        {525, "PCL-725"},
        {526, "ACL-7125"},
        {547, "520"},
        {548, "526"},
        {597, "551"},
        {598, "566"},
        {1400, "AUTOMATIC RESTART following System Crash"},
    };
    // The comparison is exact, so a trailing blank as in 225 or a misspelling as in 330 must stay
    // in the table just as it is listed here.
    for (const auto& e : entries)
        EXPECT_EQ(LoadResString(e.id), QString::fromUtf8(e.text)) << e.id;
    // Ids without an entry give an empty text. Most of these sit right beside a used id, such as
    // 301 between 300 and 302, or 549 after 548, so a shifted or overlong range shows up.
    for (int id : {0, 1, 206, 301, 379, 549, 567, 1399, 30000})
        EXPECT_TRUE(LoadResString(id).isEmpty()) << id;
}

// The lists are read through their first and last ids: every id in between has its entry.
TEST(StringTable, ListsAreCompleteBetweenTheirFirstAndLastIds) {
    // Only the first element has to name std::pair; the braces after it are converted to the same
    // type. Each pair gives two ids whose texts are themselves ids: 338 holds "330" and 339 holds
    // "337", so the first round checks 330 to 337.
    for (const auto& [firstId, lastId] : {std::pair{338, 339}, {350, 351}, {547, 548}, {597, 598}}) {
        const int first = LoadResString(firstId).toInt();
        const int last = LoadResString(lastId).toInt();
        // toInt gives 0 for an empty or non-numeric text, so this also catches a missing first id.
        ASSERT_GT(first, 0);
        // Without this check a last id below the first would let the loop run zero times and the
        // test pass unnoticed.
        ASSERT_GE(last, first);
        for (int id = first; id <= last; ++id)
            EXPECT_FALSE(LoadResString(id).isEmpty()) << id;
    }
    // The ids count from 0 but the captions count from 1: i = 0 reads 330 and expects "Group 1", i
    // = 7 reads 337 and expects "Group 8".
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LoadResString(330 + i), QStringLiteral("Choose Backgroung Color For Group %1").arg(i + 1));
}

// Reads the rows 551 to 566, the same range that the texts 597 and 598 give, and compares their
// first four fields as text and as hex numbers.
TEST(StringTable, AddressRowsHoldFourHexFieldsEachEndedByAComma) {
    // In each row the second field is the first plus 1 and the third is the first plus 3, in hex:
    // 318 gives 319 and 31B. A new row should be checked against this pattern.
    const char* const expected[16][4] = {
        {"200", "201", "203", "80"}, {"220", "221", "223", "81"}, {"240", "241", "243", "82"},
        {"260", "261", "263", "83"}, {"280", "281", "283", "88"}, {"2A0", "2A1", "2A3", "89"},
        {"2C0", "2C1", "2C3", "8A"}, {"2E0", "2E1", "2E3", "8B"}, {"300", "301", "303", "90"},
        {"310", "311", "313", "91"}, {"318", "319", "31B", "92"}, {"320", "321", "323", "93"},
        {"328", "329", "32B", "98"}, {"330", "331", "333", "99"}, {"338", "339", "33B", "9A"},
        {"340", "341", "343", "9B"},
    };
    for (int row = 0; row < 16; ++row) {
        // Row 0 is id 551 and row 15 is id 566. split keeps empty parts, so a row that ends right
        // after its fourth comma still yields a fifth, empty part.
        const QStringList fields = LoadResString(551 + row).split(QLatin1Char(','));
        // This has to stop the test, since fields[k] below would read past the end of a shorter
        // list.
        ASSERT_GE(fields.size(), 5) << row; // four fields, each ended by a comma, then the comment
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(fields[k], QLatin1String(expected[row][k])) << row << " field " << k;
            // toInt returns 0 both for the text "0" and for a failure; ok is what tells them
            // apart.
            bool ok = false;
            fields[k].toInt(&ok, 16);
            EXPECT_TRUE(ok) << row << " field " << k;
        }
    }
}

// Ties the text of each colour to the number it must parse to. Ids 360 to 367 are as many as the
// group captions 330 to 337, and 368 to 377 as many as the captions 340 to 349; 378 stands alone.
TEST(StringTable, ColourDefaultsAreHexLiteralsOfTheDocumentedColours) {
    // The numbers are the decimal form of the hex digits: &HC0FFFF is 12648447. The closing
    // ampersand of &HFFFF& counts too: in Visual Basic it makes the literal a Long, 65535, whereas
    // &HFFFF without it is the 16-bit value -1.
    const std::pair<int, std::int32_t> colours[] = {
        {360, 12648447}, {361, 8421631},  {362, 8438015},  {363, 8454143}, {364, 16777088},
        {365, 16744576}, {366, 16744703}, {367, 16777215}, {368, 65535},   {369, 65280},
        {370, 12632256}, {371, 65280},    {372, 12632256}, {373, 65280},   {374, 12632256},
        {375, 65280},    {376, 12632256}, {377, 12632256}, {378, 255},
    };
    for (const auto& [id, value] : colours)
        EXPECT_EQ(ParseHexLiteral(LoadResString(id)), value) << id;
}

// The names the program loads by point at the entries they are named for.
TEST(ResourceIds, NameTheEntriesTheyStandFor) {
    // Each start is just long enough to tell an entry from similar ones. "CBRelay16A," with its
    // comma fits the list in 500 but not the single name in 521, and "&HFFFF&" fits 368 but not
    // "&HFFFFFF" in 367. Keep such endings when a start is shortened.
    const std::pair<int, const char*> strings[] = {
        {resid::TipManual, "Manually turn relay ON"},
        {resid::TipInvert, "Change state of relay"},
        {resid::TipDisplayName, "User Defined Relay Name"},
        {resid::TipDaysOfWeek, "Selected Days of week"},
        {resid::TipEndTime, "End Time"},
        {resid::TipStartTime, "Start Time"},
        {resid::TipDayHrEvenOdd, "(E)ven,(O)dd"},
        {resid::TipTotalTime, "Total Time ON"},
        {resid::TipHardStop, "\"STOP\" and RESET"},
        {resid::TipIDIcon, "User selected icon"},
        {resid::TipCounter, "Total Count"},
        {resid::TipBoard, "Below are the settings for your Interface Board"},
        {resid::TipChipSetType, "Information Only"},
        {resid::TipBaseAddress, "Usually the same as"},
        {resid::TipInputAddress, "Input Register Address"},
        {resid::TipCntlAddress, "Address of the register"},
        {resid::TipPortConfig, "Hex number used"},
        {resid::TipRelayName, "Enter Your Default Name"},
        {resid::TipLogBoard, "Enables Logging"},
        {resid::TipResetOnExit, "Resets This Boards Relays"},
        {resid::TipLogFilePath, "Enter Directory"},
        {resid::TipWarnOverlapTime, "Enables warning"},
        {resid::GroupColorTipsFirst, "330"},
        {resid::StatusColorTipsFirst, "340"},
        {resid::DefaultGroupColorFirst, "&HC0FFFF"},
        {resid::DefaultStatusColorFirst, "&HFFFF&"},
        {resid::StopColor, "&HFF&"},
        {resid::DefaultChipSetTypes, "CBRelay16A,"},
        {resid::DefaultPortsFirst, "300,302,"},
        {resid::ChipSetTypesFirst, "520"},
        {resid::ChipSetTypesLast, "526"},
        {resid::PortRowsFirst, "551"},
        {resid::PortRowsLast, "566"},
        {resid::RestartCaption, "AUTOMATIC RESTART"},
    };
    // No start in the table is empty, so an id without an entry, which loads as an empty text,
    // fails here as well.
    for (const auto& [id, start] : strings)
        EXPECT_TRUE(LoadResString(id).startsWith(QString::fromUtf8(start))) << id << " " << start;

    // The relay icons have a constant for the first one only; the others are reached by adding 1
    // to 7, so both ends of that range are tested.
    const int icons[] = {resid::IconProgram,           resid::IconHardStop,      resid::IconRelayFirst,
                         resid::IconRelayFirst + 7,    resid::IconAbout,         resid::IconConfiguration,
                         resid::IconHelpConfiguration, resid::IconHelpGeneral,   resid::IconLogFileDelete,
                         resid::IconLogFilePath,       resid::IconLogFileViewer, resid::IconTime};
    // This proves only that a picture exists under the id. A constant that points at the wrong
    // picture would pass, which is why two of the pictures are compared afterwards.
    for (int id : icons)
        EXPECT_TRUE(HasResIcon(id)) << id;
    // Drawn for what the names say: the STOP sign is not the program's icon, and so on.
    EXPECT_NE(LoadResPicture(resid::IconHardStop).toImage(), LoadResPicture(resid::IconProgram).toImage());

    // A document is found by number and type name together, so each constant is listed with the
    // one type it belongs to.
    const std::pair<int, const char*> documents[] = {{resid::DocAboutDescription, "rtfAboutDescription"},
                                                     {resid::DocAboutWarning, "rtfAboutWarning"},
                                                     {resid::DocHelp, "rtfHelp"}};
    // With a null buffer the call just answers whether the document exists; the contents are read
    // in the Documents tests.
    for (const auto& [id, type] : documents)
        EXPECT_TRUE(LoadResData(id, QLatin1String(type), nullptr)) << id << " " << type;
}

// Tests the three icon calls together: for a known id all of them must deliver, for an unknown id
// all of them must decline.
TEST(Icons, EveryIdHasAPictureAndUnknownIdsHaveNone) {
    for (int id :
         {101, 110, 121, 122, 123, 124, 125, 126, 127, 128, 200, 205, 210, 215, 225, 230, 235, 255}) {
        EXPECT_TRUE(HasResIcon(id)) << id;
        const QIcon icon = LoadResIcon(id);
        // Stops here on a null icon, because the size checks that follow would only add misleading
        // failures.
        ASSERT_FALSE(icon.isNull()) << id;
        // QIcon may return a pixmap smaller than the one asked for, so an exact 16 x 16 shows that
        // the icon really provides this size.
        EXPECT_EQ(icon.pixmap(16).size(), QSize(16, 16)) << id;
        const QImage picture = LoadResPicture(id).toImage();
        // The pixel loop runs to 31 in both directions and relies on this size.
        ASSERT_EQ(picture.size(), QSize(32, 32)) << id;
        // Something is drawn, and not over the whole square.
        int opaque = 0;
        // The comparison yields 0 or 1, so the sum is the number of pixels that are more than
        // about half opaque, out of 1024.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        // An empty or almost empty picture stays at or below 60 and fails.
        EXPECT_GT(opaque, 60) << id;
        // At least one pixel must be see-through. A picture that lost its alpha channel reads as
        // opaque everywhere, reaches 1024 and fails.
        EXPECT_LT(opaque, 32 * 32) << id;
    }
    // 120 and 129 lie on either side of the relay icons 121 to 128. 1400 is the id of a text,
    // which shows that texts and icons are numbered independently.
    for (int id : {0, 100, 120, 129, 201, 1400}) {
        EXPECT_FALSE(HasResIcon(id)) << id;
        EXPECT_TRUE(LoadResIcon(id).isNull()) << id;
        EXPECT_TRUE(LoadResPicture(id).isNull()) << id;
    }
}

// A picture copied to a second id would still pass the test of single icons; only comparing them
// with each other reveals it.
TEST(Icons, TheEightRelayIconsDifferFromEachOther) {
    std::vector<QImage> images;
    // The picture of id 121 + n is stored at index n, and the failure message below counts back in
    // the same way.
    for (int id = 121; id <= 128; ++id)
        images.push_back(LoadResPicture(id).toImage());
    // Starting b at a + 1 compares each pair once and never a picture with itself: 28 comparisons
    // for eight pictures.
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << 121 + a << " " << 121 + b;
}

TEST(Icons, TheLogoIsTallerThanWideLikeItsBox) {
    const QPixmap logo = LoadLogoPicture();
    // A null pixmap has height 0, so the division below needs this check first.
    ASSERT_FALSE(logo.isNull());
    // The expected ratio is about 0.686, and 0.01 leaves room for whole pixels: at a height of
    // 200, widths from 136 to 139 pass. The cast is needed because dividing two ints would give 0
    // for a logo taller than wide.
    EXPECT_NEAR(double(logo.width()) / logo.height(), 1635.0 / 2385.0, 0.01);
}

// Loads a document, checks that it looks like RTF and returns its plain text with a newline
// between paragraphs. The checks are EXPECT because ASSERT needs a function returning void; after
// a failure the conversion still runs and the caller's checks fail as well.
QString documentText(int id, const char* type) {
    QByteArray data;
    EXPECT_TRUE(LoadResData(id, QLatin1String(type), &data)) << id;
    EXPECT_TRUE(LooksLikeRtf(data)) << id;
    QTextDocument doc;
    RtfToDocument(data, doc);
    return doc.toPlainText();
}

// Number and type name must both match, apart from upper and lower case in the name.
TEST(Documents, AreFoundByIdAndTypeName) {
    QByteArray data;
    EXPECT_TRUE(LoadResData(103, QStringLiteral("rtfHelp"), &data));
    EXPECT_TRUE(LoadResData(103, QStringLiteral("RTFHELP"), &data)); // type names ignore case
    // The first two pairs join a number that exists with the type of another document. 104 has no
    // document, and a path in front of a type name does not lead to it either.
    for (const auto& [id, type] : {std::pair{101, "rtfHelp"},
                                   {103, "rtfAboutDescription"},
                                   {104, "rtfHelp"},
                                   {103, ""},
                                   {103, "../rtfhelp"}})
        EXPECT_FALSE(LoadResData(id, QLatin1String(type), &data)) << id << " " << type;
}

// Looks for phrases anywhere in the converted text, with case respected. Where a phrase stands is
// left to the next test.
TEST(Documents, SayWhatTheyAreFor) {
    const QString about = documentText(101, "rtfAboutDescription");
    for (const char* s : {"Vorlix", "time-schedule", "light displays", "sprinkler", "hydroponic", "kits"})
        EXPECT_TRUE(about.contains(QLatin1String(s))) << s;
    const QString warning = documentText(102, "rtfAboutWarning");
    for (const char* s : {"copyright", "\u00A9", "distributing"})
        EXPECT_TRUE(warning.contains(QString::fromUtf8(s))) << s;

    // The arrow and the dash below also show that characters outside ASCII survive the conversion
    // from RTF.
    const QString help = documentText(103, "rtfHelp");
    for (const char* s : {"1 = Sunday",
                          "7 = Saturday",
                          "246",
                          "ED",
                          "OD",
                          "EH",
                          "OH",
                          "EM",
                          "OM",
                          "ES",
                          "OS",
                          "TH",
                          "MH",
                          "BH",
                          "3H",
                          "SS",
                          "SX",
                          "XS",
                          "blank",
                          "cyclic",
                          "Manual",
                          "Invert",
                          "STOP",
                          "Counter",
                          "right click",
                          "actual state",
                          "intent",
                          "AUTOMATIC RESTART following System Crash",
                          "Run when Computer Boots (Starts) \u2192 Always",
                          "life-support",
                          "documentation",
                          "c:\\VXRestart.run",
                          "\u2013"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(s))) << s;
}

// Each timing code is explained in one paragraph, and the paragraph right after it is an example
// of that code; the days of the week have theirs too.
TEST(Documents, TheHelpGivesAnExampleOfEveryTimingCode) {
    // One row for each explained code, eleven in all. A code added to the help needs a row here,
    // because the number of rows is compared with the text twice.
    const struct {
        const char* code;    // how its paragraph begins
        const char* example; // what its example begins with
    } codes[] = {
        {"blank or EO \u2013", "pair 08:00 to 09:00"},
        {"ED / OD \u2013", "ED with"},
        {"EH / OH \u2013", "EH with"},
        {"EM / OM \u2013", "OM with"},
        {"ES / OS \u2013", "ES with"},
        {"TH \u2013", "TH with"},
        {"MH \u2013", "MH with"},
        {"BH \u2013", "BH with"},
        {"3H \u2013", "3H with"},
        {"SS, SX, XS \u2013", "SS with"},
        {"## (a number of minutes, 1 to 99) \u2013", "5 with"},
    };
    // Each paragraph becomes one list entry, so the next index is the next paragraph.
    const QStringList lines = documentText(103, "rtfHelp").split(QLatin1Char('\n'));
    const QString example = QStringLiteral("\tExample: ");
    qsizetype explained = 0;
    // A dash with a blank on both sides marks a paragraph that explains a code. Using one anywhere
    // else in the help would raise this count and fail the test.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral(" \u2013 "))) ++explained;
    EXPECT_EQ(explained, qsizetype(std::size(codes))) << "a code without a row here";
    for (const auto& c : codes) {
        const QString head = QString::fromUtf8(c.code);
        const auto at =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(head); });
        // Order matters: at + 1 may only be formed once at is known not to be the end, and at[1]
        // only read once at + 1 is not the end.
        ASSERT_NE(at, lines.end()) << c.code;
        ASSERT_NE(at + 1, lines.end()) << c.code;
        EXPECT_TRUE(at[1].startsWith(example + QString::fromUtf8(c.example)))
            << c.code << ": " << at[1].toStdString();
    }
    // Eleven codes and the days of the week make twelve examples, so an example without a row is
    // noticed too.
    EXPECT_EQ(lines.filter(example).size(), qsizetype(std::size(codes)) + 1) << "one more for the days";
    // Searched with contains, since Saturday is the last day and need not stand at the start of
    // its paragraph.
    const auto days = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QStringLiteral("7 = Saturday"));
    });
    ASSERT_NE(days, lines.end());
    ASSERT_NE(days + 1, lines.end());
    // The digits are day numbers counted from 1 = Sunday, so 246 means Monday, Wednesday and
    // Friday.
    EXPECT_TRUE(days[1].startsWith(example + QStringLiteral("246 runs the relay on Monday")))
        << days[1].toStdString();
}

} // namespace
} // namespace vx
