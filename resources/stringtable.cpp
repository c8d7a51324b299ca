// SPDX-License-Identifier: MIT
#include "stringtable.h"

#include <QHash>

namespace vx {

namespace {

// Texts are the program's own, blanks and spelling included: the windows show them as they are
// and the configuration editor parses the lists, colours and first/last ids out of them.
const QHash<int, QString>& table() {
    static const QHash<int, QString> t = {
        // Main window: the per-relay controls and the schedule grid.
        {205, QStringLiteral("Manually turn relay ON (will not override \"STOP\")")},
        {210, QStringLiteral("Change state of relay (ON changes to OFF)")},
        {225, QStringLiteral("User Defined Relay Name ")},
        {230, QStringLiteral("Selected Days of week: 1=Sun,2=Mon,3=Tue,4=Wed,5=Thur,6=Fri,7=Sat ")},
        {235, QStringLiteral("End Time")},
        {240, QStringLiteral("Start Time")},
        {245, QStringLiteral("(E)ven,(O)dd,(D)ay,(H)our,(M)inute,(S)econd, TH, MH, BH, ## Cyclic Minutes")},
        {250, QStringLiteral("Total Time ON or Method ON")},
        {255, QStringLiteral("\"STOP\" and RESET this relay, (overrides ALL other settings)")},
        {260, QStringLiteral("User selected icon, (32 x 32 & 16 x 16 only)")},
        {265, QStringLiteral("Total Count, Input signal changes to ON")},

        // Configuration editor: tool tips of the board, relay-name and log-folder controls.
        {300, QStringLiteral("Below are the settings for your Interface Board #")},
        {302, QStringLiteral("Information Only, see Documentation")},
        {303, QStringLiteral("Usually the same as \"Base Address\", see Documentation")},
        {304, QStringLiteral("Input Register Address, usually (Base + 1) or ( Base + 2), see Documentation")},
        {306, QStringLiteral(
                  "Address of the register used to configure the ports on your interface card - SEE CARD "
                  "MANUAL (not used by all cards). Changing this will RESET Output and Input Ports")},
        {308, QStringLiteral(
                  "Hex number used to configure the ports on your interface card - SEE CARD MANUAL (not "
                  "used by all cards). Changing this will RESET Output and Input Ports")},
        {311, QStringLiteral("Enter Your Default Name for this relay")},
        {312, QStringLiteral("Enables Logging for this Board")},
        {314, QStringLiteral("Resets This Boards Relays on Exit or New")},
        {316, QStringLiteral("Enter Directory where you want log files created")},
        {318, QStringLiteral("Enables warning if you enter a time that OverLaps an existing Time-Pair")},

        // Configuration editor: tool tips of the group colour buttons; 338 and 339 hold the first
        // and last id of the block.
        {330, QStringLiteral("Choose Backgroung Color For Group 1")},
        {331, QStringLiteral("Choose Backgroung Color For Group 2")},
        {332, QStringLiteral("Choose Backgroung Color For Group 3")},
        {333, QStringLiteral("Choose Backgroung Color For Group 4")},
        {334, QStringLiteral("Choose Backgroung Color For Group 5")},
        {335, QStringLiteral("Choose Backgroung Color For Group 6")},
        {336, QStringLiteral("Choose Backgroung Color For Group 7")},
        {337, QStringLiteral("Choose Backgroung Color For Group 8")},
        {338, QStringLiteral("330")},
        {339, QStringLiteral("337")},

        // Tool tips of the status colour buttons, in button order; 350 and 351 hold the block's
        // first and last id.
        {340, QStringLiteral("Select Bachground Color for Relay Name")},
        {341, QStringLiteral("Select Color to Indicate Relay is ON")},
        {342, QStringLiteral("Select Color to Indicate Relay is OFF")},
        {343, QStringLiteral("Select Color to Indicate Time Pair is ON")},
        {344, QStringLiteral("Select Color to Indicate Time Pair is OFF")},
        {345, QStringLiteral("Select Color to Indicate Manual is ON")},
        {346, QStringLiteral("Select Color to Indicate MAanual is NOT ON")},
        {347, QStringLiteral("Select Color to Indictae Input is ON (High)")},
        {348, QStringLiteral("Select Color to Indicate Input is OFF (Low)")},
        {349, QStringLiteral("Select Background Color for Total Time")},
        {350, QStringLiteral("340")},
        {351, QStringLiteral("349")},

        // Default colours (hexadecimal literals, red in the low byte): the eight relay groups...
        {360, QStringLiteral("&HC0FFFF")},
        {361, QStringLiteral("&H8080FF")},
        {362, QStringLiteral("&H80C0FF")},
        {363, QStringLiteral("&H80FFFF")},
        {364, QStringLiteral("&HFFFF80")},
        {365, QStringLiteral("&HFF8080")},
        {366, QStringLiteral("&HFF80FF")},
        {367, QStringLiteral("&HFFFFFF")},
        // ...the ten status colours in button order, and the STOP colour, which is no setting.
        {368, QStringLiteral("&HFFFF&")},
        {369, QStringLiteral("&HFF00&")},
        {370, QStringLiteral("&HC0C0C0&")},
        {371, QStringLiteral("&HFF00&")},
        {372, QStringLiteral("&HC0C0C0&")},
        {373, QStringLiteral("&HFF00&")},
        {374, QStringLiteral("&HC0C0C0&")},
        {375, QStringLiteral("&HFF00&")},
        {376, QStringLiteral("&HC0C0C0&")},
        {377, QStringLiteral("&HC0C0C0&")},
        {378, QStringLiteral("&HFF&")},

        // Board defaults, element b for board b.
        {500, QStringLiteral("CBRelay16A,CBRelay16B,CBRelay16A,CBRelay16B")},
        {501, QStringLiteral("300,302,308,30A")},
        {502, QStringLiteral("301,303,309,30B")},
        {503, QStringLiteral("0,0,0,0")},
        {504, QStringLiteral("0,0,0,0")},

        // Board type suggestions; 547 and 548 hold the first and last id.
        {520, QStringLiteral("CBRelay08")},
        {521, QStringLiteral("CBRelay16A")},
        {522, QStringLiteral("CBRelay16B")},
        {523, QStringLiteral("8255PortA")},
        {524, QStringLiteral("8255PortB")},
        {525, QStringLiteral("PCL-725")},
        {526, QStringLiteral("ACL-7125")},
        {547, QStringLiteral("520")},
        {548, QStringLiteral("526")},

        // Port suggestion rows: output, input and control port and the 8255 control word, each
        // ended by a comma, then a comment for the reader (the editor ignores it). The comment
        // says what the 8255 mode 0 control word makes of ports A, B and C.
        {551, QStringLiteral("200,201,203,80, 8255 mode 0: A out, B out, C out")},
        {552, QStringLiteral("220,221,223,81, 8255 mode 0: A out, B out, C upper out, C lower in")},
        {553, QStringLiteral("240,241,243,82, 8255 mode 0: A out, B in, C out")},
        {554, QStringLiteral("260,261,263,83, 8255 mode 0: A out, B in, C upper out, C lower in")},
        {555, QStringLiteral("280,281,283,88, 8255 mode 0: A out, B out, C upper in, C lower out")},
        {556, QStringLiteral("2A0,2A1,2A3,89, 8255 mode 0: A out, B out, C in")},
        {557, QStringLiteral("2C0,2C1,2C3,8A, 8255 mode 0: A out, B in, C upper in, C lower out")},
        {558, QStringLiteral("2E0,2E1,2E3,8B, 8255 mode 0: A out, B in, C in")},
        {559, QStringLiteral("300,301,303,90, 8255 mode 0: A in, B out, C out")},
        {560, QStringLiteral("310,311,313,91, 8255 mode 0: A in, B out, C upper out, C lower in")},
        {561, QStringLiteral("318,319,31B,92, 8255 mode 0: A in, B in, C out")},
        {562, QStringLiteral("320,321,323,93, 8255 mode 0: A in, B in, C upper out, C lower in")},
        {563, QStringLiteral("328,329,32B,98, 8255 mode 0: A in, B out, C upper in, C lower out")},
        {564, QStringLiteral("330,331,333,99, 8255 mode 0: A in, B out, C in")},
        {565, QStringLiteral("338,339,33B,9A, 8255 mode 0: A in, B in, C upper in, C lower out")},
        {566, QStringLiteral("340,341,343,9B, 8255 mode 0: A in, B in, C in")},
        {597, QStringLiteral("551")},
        {598, QStringLiteral("566")},

        // Main window caption after a start that found the restart file.
        {1400, QStringLiteral("AUTOMATIC RESTART following System Crash")},
    };
    return t;
}

} // namespace

QString LoadResString(int id) {
    return table().value(id);
}

} // namespace vx
