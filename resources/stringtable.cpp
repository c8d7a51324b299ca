#include "stringtable.h"

#include <QHash>

namespace vx {

namespace {

const QHash<int, QString>& table() {
    static const QHash<int, QString> t = {
        {300, QStringLiteral("Below are the settings for your Interface Board #")},
        {302, QStringLiteral("Information Only, see Documentation")},
        {303, QStringLiteral("Usually the same as \"Base Address\", see Documentation")},
        {304, QStringLiteral("Input Register Address, usually (Base + 1) or ( Base + 2), see Documentation")},
        {306, QStringLiteral(
                  "Address of the register used to configure the ports on your interface card - SEE CARD "
                  "MANUAL (not used by all cards). Changing this will RESET Output and Input Ports")},
        {308,
         QStringLiteral("Hex number used to configure the ports on your interface card - SEE CARD MANUAL "
                        "(not used by all cards). Changing this will RESET Output and Input Ports")},
        {311, QStringLiteral("Enter Your Default Name for this relay")},
        {312, QStringLiteral("Enables Logging for this Board")},
        {314, QStringLiteral("Resets This Boards Relays on Exit or New")},
        {316, QStringLiteral("Enter Directory where you want log files created")},
        {318, QStringLiteral("Enables warning if you enter a time that OverLaps an existing Time-Pair")},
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
        {360, QStringLiteral("&HC0FFFF")},
        {361, QStringLiteral("&H8080FF")},
        {362, QStringLiteral("&H80C0FF")},
        {363, QStringLiteral("&H80FFFF")},
        {364, QStringLiteral("&HFFFF80")},
        {365, QStringLiteral("&HFF8080")},
        {366, QStringLiteral("&HFF80FF")},
        {367, QStringLiteral("&HFFFFFF")},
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
        {500, QStringLiteral("CBRelay16A,CBRelay16B,CBRelay16A,CBRelay16B")},
        {501, QStringLiteral("300,302,308,30A")},
        {502, QStringLiteral("301,303,309,30B")},
        {503, QStringLiteral("0,0,0,0")},
        {504, QStringLiteral("0,0,0,0")},
        {520, QStringLiteral("CBRelay08")},
        {521, QStringLiteral("CBRelay16A")},
        {522, QStringLiteral("CBRelay16B")},
        {523, QStringLiteral("8255PortA")},
        {524, QStringLiteral("8255PortB")},
        {525, QStringLiteral("PCL-725")},
        {526, QStringLiteral("ACL-7125")},
        {547, QStringLiteral("520")},
        {548, QStringLiteral("526")},
        {551, QStringLiteral("200,201,203,80, Output H200, Input H201, Control H203, Control Word H80")},
        {552, QStringLiteral("220,221,223,81, Output H220, Input H221, Control H223, Control Word H81")},
        {553, QStringLiteral("240,241,243,82, Output H240, Input H241, Control H243, Control Word H82")},
        {554, QStringLiteral("260,261,263,83, Output H260, Input H261, Control H263, Control Word H83")},
        {555, QStringLiteral("280,281,283,88, Output H280, Input H281, Control H283, Control Word H88")},
        {556, QStringLiteral("2A0,2A1,2A3,89, Output H2A0, Input H2A1, Control H2A3, Control Word H89")},
        {557, QStringLiteral("2C0,2C1,2C3,8A, Output H2C0, Input H2C1, Control H2C3, Control Word H8A")},
        {558, QStringLiteral("2E0,2E1,2E3,8B, Output H2E0, Input H2E1, Control H2E3, Control Word H8B")},
        {559, QStringLiteral("300,301,303,90, Output H300, Input H301, Control H303, Control Word H90")},
        {560, QStringLiteral("310,311,313,91, Output H310, Input H311, Control H313, Control Word H91")},
        {561, QStringLiteral("318,319,31B,92, Output H318, Input H319, Control H31B, Control Word H92")},
        {562, QStringLiteral("320,321,323,93, Output H320, Input H321, Control H323, Control Word H93")},
        {563, QStringLiteral("328,329,32B,98, Output H328, Input H329, Control H32B, Control Word H98")},
        {564, QStringLiteral("330,331,333,99, Output H330, Input H331, Control H333, Control Word H99")},
        {565, QStringLiteral("338,339,33B,9A, Output H338, Input H339, Control H33B, Control Word H9A")},
        {566, QStringLiteral("340,341,343,9B, Output H340, Input H341, Control H343, Control Word H9B")},
        {597, QStringLiteral("551")},
        {598, QStringLiteral("566")},
        {378, QStringLiteral("&HFF&")},
        {1400, QStringLiteral("AUTOMATIC RESTART following System Crash")},
    };
    return t;
}

} // namespace

QString LoadResString(int id) { return table().value(id); }

} // namespace vx
