// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

namespace vx {

namespace {

// Every icon is drawn on a 32 x 32 grid; the painter is scaled for other sizes.
using Draw = void (*)(QPainter&);

// Paints the program's icons and its logo with vector drawing code, so no image files are read. A
// resource number goes to drawer, which picks a drawing function or null; render then runs that
// function on a transparent pixmap with the painter scaled from the 32-unit grid, once for a
// picture and once per size for an icon. The drawing functions share helpers for outlines, text,
// clocks, gears and sheets. Pen and brush carry over from one shape to the next until set again,
// and later shapes cover earlier ones. The logo works in its own pixel grid and bypasses drawer.
QPen outline(const QColor& c, double w = 1.2) {
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// Text fitted into a rectangle as a path, so that it looks the same whatever fonts exist.
void fittedText(QPainter& p, const QRectF& box, const QString& text, const QColor& fill) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The size only sets how finely the outline is described, since the path is scaled to the box
    // afterwards.
    f.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF r = path.boundingRect();
    // Empty or blank text has no extent and would lead to a division by zero below.
    if (r.isEmpty()) return;
    // The smaller ratio keeps the proportions and fits both ways: text of 280 by 70 in a box of 22
    // by 9 takes 22/280, about 0.079, and not 9/70, about 0.129.
    const double s = qMin(box.width() / r.width(), box.height() / r.height());
    p.save();
    // These three calls act on the path in reverse: its centre moves to the origin, it is scaled
    // there, and then it moves to the middle of the box. This centres the visible glyphs, not the
    // baseline.
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-r.center());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QPainterPath gearPath(QPointF c, double outer, double inner, int teeth) {
    QPainterPath path;
    // Each tooth takes four points, two on the outer radius and then two on the inner. Eight teeth
    // give 32 points, 11.25 degrees apart.
    const int n = teeth * 4;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void drawClockFace(QPainter& p, QPointF c, double r, int hour, int minute) {
    // Line widths are shares of the radius, so the face keeps its look at any size: a radius of
    // 7.5 gives a rim of about 0.94, a radius of 50 one of 6.25.
    p.setPen(outline(QColor(40, 40, 40), r / 8));
    p.setBrush(QColor(255, 255, 250));
    p.drawEllipse(c, r, r);
    p.setPen(outline(QColor(60, 60, 60), r / 14));
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from twelve o'clock: sine gives x and the negated cosine gives y,
        // because y grows downwards. Step 3 is 90 degrees and points right.
        const double a = 2 * M_PI * i / 12;
        p.drawLine(QPointF(c.x() + 0.78 * r * qSin(a), c.y() - 0.78 * r * qCos(a)),
                   QPointF(c.x() + 0.9 * r * qSin(a), c.y() - 0.9 * r * qCos(a)));
    }
    // The hour hand moves on with the minutes: 10:10 puts it at 305 degrees instead of 300, with
    // the minute hand at 60. The remainder admits hours of a 24-hour clock.
    const double ha = 2 * M_PI * ((hour % 12) + minute / 60.0) / 12;
    const double ma = 2 * M_PI * minute / 60;
    p.setPen(outline(QColor(20, 20, 20), r / 6));
    p.drawLine(c, QPointF(c.x() + 0.5 * r * qSin(ha), c.y() - 0.5 * r * qCos(ha)));
    p.setPen(outline(QColor(20, 20, 20), r / 9));
    p.drawLine(c, QPointF(c.x() + 0.75 * r * qSin(ma), c.y() - 0.75 * r * qCos(ma)));
    p.setPen(outline(QColor(200, 0, 0), r / 16));
    // The red hand does not depend on the time passed in; 4.2 radians is about 241 degrees, close
    // to the 40-second mark.
    p.drawLine(c, QPointF(c.x() + 0.8 * r * qSin(4.2), c.y() - 0.8 * r * qCos(4.2)));
}

// 101: the program: a relay board with a clock, the two things the program is about.
void drawProgram(QPainter& p) {
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(40, 120, 60));
    g.setColorAt(1, QColor(20, 80, 40));
    p.setPen(outline(QColor(10, 50, 20)));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 5.5, 29, 23), 3, 3);
    // Relays along the bottom, their lights above them: three on, one off.
    const QColor on(80, 255, 80), off(90, 90, 90);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        // Relays 5 wide at steps of 6.5 leave gaps of 1.5, and the last ends at 28.5, inside the
        // board's edge at 30.5. The lights use the same step from 6.5, the middle of the first
        // relay.
        p.drawRect(QRectF(4 + i * 6.5, 20, 5, 6));
        p.setBrush(i == 2 ? off : on);
        p.drawEllipse(QPointF(6.5 + i * 6.5, 17), 1.3, 1.3);
    }
    // Comes last so that it lies over the board; its top at 2.5 rises above the board's upper edge
    // at 5.5.
    drawClockFace(p, QPointF(16, 10), 7.5, 10, 10);
}

// 110: STOP.
void drawStop(QPainter& p) {
    QPolygonF oct;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and
        // right; starting at 0 would put corners there.
        const double a = M_PI / 8 + i * M_PI / 4;
        oct << QPointF(16 + 15 * qCos(a), 16 + 15 * qSin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(oct);
    QPolygonF inner;
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 8 + i * M_PI / 4;
        // The same angles at radius 13.3 instead of 15 leave a white rim around the red.
        inner << QPointF(16 + 13.3 * qCos(a), 16 + 13.3 * qSin(a));
    }
    p.setBrush(QColor(210, 0, 0));
    p.drawPolygon(inner);
    fittedText(p, QRectF(5, 11.5, 22, 9), QStringLiteral("STOP"), Qt::white);
}

// 121: lamp.
void drawLamp(QPainter& p) {
    p.setPen(outline(QColor(255, 190, 0), 1.5));
    for (int i = 0; i < 7; ++i) {
        // Seven rays 30 degrees apart run from 180 to 360 degrees. With y growing downwards that
        // is the upper half, which leaves room for the socket.
        const double a = M_PI + i * M_PI / 6;
        p.drawLine(QPointF(16 + 11.5 * qCos(a), 13 + 11.5 * qSin(a)),
                   QPointF(16 + 14.5 * qCos(a), 13 + 14.5 * qSin(a)));
    }
    // Centred left of and above the bulb's middle, so the pale spot looks like a highlight.
    QRadialGradient g(QPointF(14, 10), 10);
    g.setColorAt(0, QColor(255, 255, 220));
    g.setColorAt(1, QColor(255, 220, 40));
    QPainterPath bulb;
    bulb.moveTo(12, 22);
    // The outline mirrors itself about x = 16, with 7 paired with 25 and 12 with 20; a change on
    // one side needs its counterpart on the other.
    bulb.cubicTo(12, 18, 7, 16, 7, 12);
    bulb.cubicTo(7, 2, 25, 2, 25, 12);
    bulb.cubicTo(25, 16, 20, 18, 20, 22);
    bulb.closeSubpath();
    p.setPen(outline(QColor(150, 110, 0)));
    p.setBrush(g);
    p.drawPath(bulb);
    p.setBrush(QColor(150, 150, 160));
    p.setPen(outline(QColor(80, 80, 90), 0.8));
    p.drawRoundedRect(QRectF(12, 22, 8, 6), 1, 1);
    p.drawLine(QPointF(12, 24), QPointF(20, 24));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(14, 28, 4, 2.5), 1, 1);
}

// 122: sprinkler.
void drawSprinkler(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 60));
    p.drawRect(QRectF(0, 28, 32, 4));
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(14.5, 19, 3, 9));
    p.setBrush(QColor(140, 140, 150));
    p.drawRoundedRect(QRectF(12, 16, 8, 4), 1.5, 1.5);
    // Jets of water to both sides, and drops.
    p.setPen(outline(QColor(30, 120, 230), 1.4));
    // drawPath also fills open curves, so a brush left set would turn each jet into a solid shape.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QPainterPath l, r;
        // h takes 3, 7 and 11, so the jets end at heights 13, 17 and 21, each pair lower and a
        // little nearer the middle. The right jet mirrors the left about x = 16.
        const double h = 3 + i * 4;
        l.moveTo(15, 16);
        l.quadTo(10 - i * 2, h - 2, 3 + i * 1.5, h + 10);
        r.moveTo(17, 16);
        r.quadTo(22 + i * 2, h - 2, 29 - i * 1.5, h + 10);
        p.drawPath(l);
        p.drawPath(r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 230));
    for (const QPointF d : {QPointF(4, 25), QPointF(28, 25), QPointF(8, 22), QPointF(24, 22)})
        p.drawEllipse(d, 1.1, 1.4);
}

// 123: fan.
void drawFan(QPainter& p) {
    p.setPen(outline(QColor(70, 70, 80), 1.5));
    p.setBrush(QColor(225, 235, 245));
    p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    p.setPen(outline(QColor(20, 70, 140), 0.8));
    p.setBrush(QColor(50, 120, 210));
    for (int i = 0; i < 3; ++i) {
        // Each blade starts from an unturned painter. Left to add up, the turns alone would reach
        // 0 + 120 + 240 = 360 degrees and give the third blade the angle of the first.
        p.save();
        p.translate(16, 16);
        p.rotate(i * 120);
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(3, -4, 10, -9, 12, -3);
        blade.cubicTo(12, 0, 6, 2, 0, 0);
        p.drawPath(blade);
        p.restore();
    }
    p.setBrush(QColor(60, 60, 70));
    p.setPen(Qt::NoPen);
    // The hub covers the point where the three blades meet.
    p.drawEllipse(QPointF(16, 16), 3, 3);
}

// 124: pump: a round housing with an impeller, water coming in below and going out at the top.
void drawPump(QPainter& p) {
    p.setPen(outline(QColor(20, 60, 120), 1));
    p.setBrush(QColor(70, 140, 220));
    // Both pipes come before the housing, which then hides their inner ends.
    p.drawRect(QRectF(0.5, 21, 9, 6));  // inlet pipe
    p.drawRect(QRectF(20, 1.5, 6, 10)); // outlet pipe
    p.setPen(outline(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(170, 170, 180));
    p.drawEllipse(QPointF(17, 19), 11, 11);
    p.setPen(outline(QColor(40, 40, 40), 2));
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3 + 0.3;
        p.drawLine(QPointF(17 + 2.5 * qCos(a), 19 + 2.5 * qSin(a)),
                   QPointF(17 + 8 * qCos(a + 0.5), 19 + 8 * qSin(a + 0.5)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(17, 19), 2.5, 2.5);
}

// 125: plant in a pot.
void drawPlant(QPainter& p) {
    p.setPen(outline(QColor(30, 110, 30), 1.6));
    p.drawLine(QPointF(16, 21), QPointF(16, 7));
    p.setPen(outline(QColor(20, 90, 20), 0.8));
    p.setBrush(QColor(60, 180, 60));
    // A leaf is drawn along the x axis from its base and then turned. Positive angles turn
    // clockwise, so -90 points straight up and -30 up to the right. The curves reach half way to
    // their control points, which makes the leaf a third as wide as it is long.
    auto leaf = [&p](QPointF base, double angle, double len) {
        p.save();
        p.translate(base);
        p.rotate(angle);
        QPainterPath l;
        l.moveTo(0, 0);
        l.quadTo(len / 2, -len / 3, len, 0);
        l.quadTo(len / 2, len / 3, 0, 0);
        p.drawPath(l);
        p.restore();
    };
    leaf(QPointF(16, 17), -150, 11);
    leaf(QPointF(16, 15), -30, 11);
    leaf(QPointF(16, 10), -135, 8);
    leaf(QPointF(16, 9), -45, 8);
    leaf(QPointF(16, 7), -90, 6);
    QPolygonF pot;
    pot << QPointF(8, 21) << QPointF(24, 21) << QPointF(21.5, 31) << QPointF(10.5, 31);
    p.setPen(outline(QColor(120, 50, 20), 1));
    p.setBrush(QColor(200, 100, 50));
    p.drawPolygon(pot);
    // The rim is one unit wider than the pot on both sides and comes last, covering the pot's top
    // edge and the foot of the stem.
    p.drawRect(QRectF(7, 20, 18, 3));
}

// 126: heater: a flame.
void drawHeater(QPainter& p) {
    QPainterPath outer;
    outer.moveTo(16, 1);
    outer.cubicTo(19, 8, 27, 12, 26, 21);
    outer.cubicTo(25, 28, 20, 31, 16, 31);
    outer.cubicTo(11, 31, 6, 28, 6, 21);
    outer.cubicTo(6, 16, 10, 13, 11, 9);
    outer.cubicTo(13, 12, 13, 14, 13, 15);
    // Returns to the starting point, so the outline is closed without closeSubpath.
    outer.cubicTo(15, 11, 15, 6, 16, 1);
    QLinearGradient g(0, 2, 0, 31);
    g.setColorAt(0, QColor(255, 60, 0));
    g.setColorAt(1, QColor(255, 150, 0));
    p.setPen(outline(QColor(170, 40, 0), 1));
    p.setBrush(g);
    p.drawPath(outer);
    QPainterPath inner;
    inner.moveTo(16, 14);
    inner.cubicTo(18, 19, 22, 21, 21, 25);
    inner.cubicTo(20.5, 28.5, 18, 30, 16, 30);
    inner.cubicTo(13, 30, 11, 28, 11, 25);
    inner.cubicTo(11, 21, 15, 19, 16, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 80));
    p.drawPath(inner);
}

// 127: valve: a pipe with a bow-tie valve body and its hand wheel.
void drawValve(QPainter& p) {
    p.setPen(outline(QColor(40, 40, 50), 1));
    p.setBrush(QColor(150, 150, 165));
    p.drawRect(QRectF(0.5, 19, 31, 7));
    p.setBrush(QColor(200, 40, 40));
    QPolygonF left, right;
    // Both triangles have their tip at (16, 22.5), the middle of the pipe: 19 plus half of its
    // height of 7.
    left << QPointF(7, 15) << QPointF(16, 22.5) << QPointF(7, 30);
    right << QPointF(25, 15) << QPointF(16, 22.5) << QPointF(25, 30);
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(outline(QColor(40, 40, 50), 2));
    p.drawLine(QPointF(16, 22.5), QPointF(16, 8));
    p.setPen(outline(QColor(140, 20, 20), 2.2));
    // The wheel is a bare ring, so the end of the stem stays visible inside it; the red brush of
    // the valve body would otherwise cover it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 4, 16, 6));
}

// 128: bell.
void drawBell(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(16, 3);
    bell.cubicTo(9, 3, 8, 9, 8, 14);
    bell.cubicTo(8, 19, 6, 22, 3, 25);
    bell.lineTo(29, 25);
    bell.cubicTo(26, 22, 24, 19, 24, 14);
    bell.cubicTo(24, 9, 23, 3, 16, 3);
    QLinearGradient g(6, 0, 26, 0);
    g.setColorAt(0, QColor(255, 200, 40));
    g.setColorAt(0.4, QColor(255, 240, 150));
    g.setColorAt(1, QColor(220, 160, 0));
    p.setPen(outline(QColor(140, 100, 0), 1));
    p.setBrush(g);
    p.drawPath(bell);
    p.drawEllipse(QPointF(16, 2.5), 2, 1.6);
    p.setBrush(QColor(140, 100, 0));
    p.drawEllipse(QPointF(16, 27.5), 3, 2.5);
    p.setPen(outline(QColor(140, 100, 0), 1.2));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: -60 to 60 bows
    // to the right, and 120 to 240 on the other side bows to the left.
    p.drawArc(QRectF(25, 6, 6, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(1, 6, 6, 10), 120 * 16, 120 * 16);
}

// A round badge with a sign in it (About, help).
void drawBadge(QPainter& p, const QColor& c, const QString& sign) {
    QRadialGradient g(QPointF(12, 10), 18);
    // The highlight here and the darker outline below derive from the one colour passed in, so a
    // badge is recoloured by that argument alone.
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(outline(c.darker(160), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    fittedText(p, QRectF(9, 6, 14, 20), sign, Qt::white);
}

void drawGear(QPainter& p, QPointF c, double r, const QColor& color) {
    // The gaps between the teeth go down to 0.78 of the radius and the hole takes 0.32: a gear of
    // radius 11.5 has a body of about 9 and a hole of about 3.7.
    QPainterPath gear = gearPath(c, r, r * 0.78, 8);
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    p.setPen(outline(color.darker(170), 0.9));
    p.setBrush(color);
    // The hole is cut out of the path, not painted over, so that what lies behind the gear, or the
    // transparent ground, shows through.
    p.drawPath(gear.subtracted(hole));
}

// 200: About.
void drawAbout(QPainter& p) {
    drawBadge(p, QColor(30, 90, 200), QStringLiteral("i"));
}

// 205: configuration.
void drawConfiguration(QPainter& p) {
    drawGear(p, QPointF(12.5, 12.5), 11.5, QColor(120, 130, 150));
    // The centres are about 15.6 apart while the radii add up to 19.5, so the gears overlap and
    // this one, drawn later, lies in front.
    drawGear(p, QPointF(23.5, 23.5), 8, QColor(230, 150, 40));
}

// 210: configuration help: a question mark on the configuration gear.
void drawHelpConfiguration(QPainter& p) {
    drawGear(p, QPointF(16, 16), 15.5, QColor(120, 130, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 150, 60));
    // The disc's radius of 8.5 has to exceed the gear's hole, 0.32 of 15.5 or about 5, to close it
    // behind the question mark.
    p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
    fittedText(p, QRectF(12, 10, 8, 12), QStringLiteral("?"), Qt::white);
}

// 215: general help: a book with a question mark.
void drawHelpGeneral(QPainter& p) {
    p.setPen(outline(QColor(20, 50, 120), 1));
    p.setBrush(QColor(40, 90, 190));
    p.drawRoundedRect(QRectF(4, 2, 24, 28), 2, 2);
    p.setBrush(QColor(245, 245, 235));
    // Starts at x = 7, where the spine line is drawn, and looks like the edges of the pages.
    p.drawRect(QRectF(7, 26, 21, 3));
    p.setPen(outline(QColor(20, 50, 120), 1.5));
    p.drawLine(QPointF(7, 2.5), QPointF(7, 26));
    fittedText(p, QRectF(11, 6, 12, 17), QStringLiteral("?"), QColor(255, 230, 80));
}

// A sheet of paper with text lines.
void drawSheet(QPainter& p, const QRectF& r) {
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    // The corner is cut back by 6 both ways, and the triangle drawn below fills the cut as the
    // folded paper; the sizes have to change together.
    sheet.lineTo(r.right() - 6, r.top());
    sheet.lineTo(r.right(), r.top() + 6);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(outline(QColor(90, 90, 100), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(210, 210, 220));
    QPolygonF fold;
    fold << QPointF(r.right() - 6, r.top()) << QPointF(r.right() - 6, r.top() + 6)
         << QPointF(r.right(), r.top() + 6);
    p.drawPolygon(fold);
    p.setPen(outline(QColor(70, 110, 190), 1.3));
    // Starting 9 below the top keeps the lines clear of the fold. A sheet from 1 to 21 gets them
    // at 10, 14 and 18, the next at 22 being past the limit of 19.
    for (double y = r.top() + 9; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// 225: log deletion: a waste bin.
void drawLogDelete(QPainter& p) {
    // Comes first so that the bin stands in front of its lower right part.
    drawSheet(p, QRectF(2, 1, 16, 20));
    p.setPen(outline(QColor(60, 60, 70), 1));
    p.setBrush(QColor(150, 160, 175));
    QPolygonF bin;
    bin << QPointF(13, 14) << QPointF(30, 14) << QPointF(28, 31) << QPointF(15, 31);
    p.drawPolygon(bin);
    p.drawRoundedRect(QRectF(11.5, 11, 20, 3), 1, 1);
    p.drawRect(QRectF(19, 9, 5, 2));
    p.setPen(outline(QColor(80, 80, 90), 1.2));
    for (double x : {18.0, 21.5, 25.0})
        p.drawLine(QPointF(x, 17), QPointF(x, 28.5));
}

// 230: log folder.
void drawLogFolder(QPainter& p) {
    p.setPen(outline(QColor(150, 100, 0), 1));
    p.setBrush(QColor(230, 170, 40));
    QPainterPath back;
    back.moveTo(1.5, 6);
    back.lineTo(11, 6);
    back.lineTo(14, 9);
    back.lineTo(30.5, 9);
    back.lineTo(30.5, 28);
    back.lineTo(1.5, 28);
    back.closeSubpath();
    p.drawPath(back);
    // The order gives the depth: back, sheet, front. The sheet reaches from 4 to 22 and the front
    // begins at 13, so the upper part of the sheet sticks out of the folder.
    drawSheet(p, QRectF(7, 4, 16, 18));
    p.setPen(outline(QColor(150, 100, 0), 1));
    p.setBrush(QColor(255, 205, 80));
    QPolygonF front;
    front << QPointF(1.5, 28) << QPointF(5, 13) << QPointF(31, 13) << QPointF(30.5, 28);
    p.drawPolygon(front);
}

// 235: log viewer: a sheet under a magnifying glass.
void drawLogViewer(QPainter& p) {
    drawSheet(p, QRectF(3, 1, 20, 27));
    p.setPen(outline(QColor(60, 40, 20), 3));
    // The handle begins about 6.4 from the lens centre, just outside its radius of 6, and the
    // width of the line closes the gap.
    p.drawLine(QPointF(24, 24), QPointF(30, 30));
    p.setPen(outline(QColor(50, 50, 60), 1.8));
    // An alpha of 170 out of 255 lets a third of the sheet behind come through, so its lines
    // remain visible in the lens.
    p.setBrush(QColor(180, 220, 255, 170));
    p.drawEllipse(QPointF(19.5, 19.5), 6, 6);
}

// 255: clock window.
void drawClock(QPainter& p) {
    drawClockFace(p, QPointF(16, 16), 14.5, 10, 10);
}

// The one place that ties numbers to drawings; HasResIcon, LoadResIcon and LoadResPicture all ask
// here, so a new icon needs its function and a case. An unknown number gives null, which has to be
// tested before render, as render calls the pointer unchecked.
Draw drawer(int id) {
    switch (id) {
    case 101:
        return drawProgram;
    case 110:
        return drawStop;
    case 121:
        return drawLamp;
    case 122:
        return drawSprinkler;
    case 123:
        return drawFan;
    case 124:
        return drawPump;
    case 125:
        return drawPlant;
    case 126:
        return drawHeater;
    case 127:
        return drawValve;
    case 128:
        return drawBell;
    case 200:
        return drawAbout;
    case 205:
        return drawConfiguration;
    case 210:
        return drawHelpConfiguration;
    case 215:
        return drawHelpGeneral;
    case 225:
        return drawLogDelete;
    case 230:
        return drawLogFolder;
    case 235:
        return drawLogViewer;
    case 255:
        return drawClock;
    default:
        return nullptr;
    }
}

QPixmap render(Draw d, int size) {
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, so it has to be cleared before shapes are drawn that
    // leave parts of it bare.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 1.5, so a line of 1.2 units comes out 1.8 pixels wide.
    p.scale(size / 32.0, size / 32.0);
    d(p);
    // Painting has to be finished before the pixmap is handed out.
    p.end();
    return pm;
}

} // namespace

bool HasResIcon(int id) {
    return drawer(id) != nullptr;
}

QIcon LoadResIcon(int id) {
    const Draw d = drawer(id);
    // An unknown number gives an empty icon, which a caller can recognise with isNull().
    if (!d) return QIcon();
    QIcon icon;
    // Each size is drawn afresh from the vector shapes, so QIcon can pick a sharp pixmap instead
    // of rescaling one.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(render(d, size));
    return icon;
}

QPixmap LoadResPicture(int id) {
    return LoadResPicture(id, 32);
}

QPixmap LoadResPicture(int id, int size) {
    const Draw d = drawer(id);
    // An unknown number and a size of zero or less both end in a null pixmap, before a painter is
    // opened on one that cannot be painted.
    if (!d || size <= 0) return QPixmap();
    return render(d, size);
}

QPixmap LoadLogoPicture() {
    // Twice the box's pixel size at 96 dpi (109 x 159), so it stays sharp when stretched.
    const int w = 218, h = 318;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(20, 40, 90));
    bg.setColorAt(1, QColor(10, 20, 50));
    p.setPen(outline(QColor(140, 170, 230), 3));
    p.setBrush(bg);
    // The inset of 2 leaves room for the outer half of the 3-wide outline, 1.5, which would
    // otherwise be clipped at the edge.
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 16, 16);

    // The week's clock above the board it drives.
    drawClockFace(p, QPointF(w / 2.0, 70), 50, 10, 10);

    // A relay board: eight relays with their lights, some on.
    QLinearGradient pcb(0, 140, 0, 300);
    pcb.setColorAt(0, QColor(40, 130, 60));
    pcb.setColorAt(1, QColor(20, 90, 40));
    p.setPen(outline(QColor(10, 50, 20), 2));
    p.setBrush(pcb);
    p.drawRoundedRect(QRectF(22, 140, w - 44, 160), 6, 6);
    p.setPen(outline(QColor(200, 170, 60), 1.5));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(36, 150 + i * 4), QPointF(w - 36, 150 + i * 4));
    const bool lit[8] = {true, false, true, true, false, true, false, true};
    for (int i = 0; i < 8; ++i) {
        // i % 4 gives the column and i / 4 the row, so relay 5 stands at x = 76, y = 238. The last
        // column ends at 180 and the lower row at 284, inside the board's edges at 196 and 300.
        const double x = 38 + (i % 4) * 38;
        const double y = 178 + (i / 4) * 60;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(25, 25, 30));
        p.drawRoundedRect(QRectF(x, y + 12, 28, 34), 3, 3);
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(x + 6, y + 20, 16, 3));
        p.setBrush(lit[i] ? QColor(90, 255, 90) : QColor(90, 90, 90));
        p.drawEllipse(QPointF(x + 14, y + 4), 5, 5);
    }
    p.end();
    return pm;
}

} // namespace vx
