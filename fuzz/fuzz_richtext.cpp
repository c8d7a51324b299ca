// SPDX-License-Identifier: MIT
// The rich-text reader on any bytes: it never fails and never crashes. And any text, written
// as RTF with its special characters escaped, reads back as that text: the input bytes as
// Windows-1252 text, each line feed a paragraph.
#include "fuzz/fuzzsupport.h"
#include "platform/codepage.h"
#include "platform/richtext.h"

#include <QGuiApplication>
#include <QTextDocument>

using vx::fuzz::Check;

namespace {

// The bytes as RTF: "\", "{" and "}" escaped, control bytes and bytes above 0x7F as \'hh, a
// line feed as \par; a carriage return is dropped.
QByteArray AsRtf(const QByteArray& text) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '\n')
            out += "\\par ";
        else if (ch == '\r')
            continue;
        else if (ch == '\\' || ch == '{' || ch == '}')
            out += '\\' + QByteArray(1, ch);
        else if (b < 0x20 || b >= 0x7F)
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        else
            out += ch;
    }
    return out + '}';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = vx::fuzz::Bytes(data, size);
    {
        QTextDocument doc;
        vx::RtfToDocument(bytes, doc);
    }

    QTextDocument doc;
    vx::RtfToDocument(AsRtf(bytes), doc);
    QByteArray withoutCr = bytes;
    withoutCr.replace('\r', QByteArray());
    QString expected = vx::fromAnsi(withoutCr);
    expected.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    Check(doc.toRawText() == expected, "escaped text reads back as the text");
    return 0;
}
