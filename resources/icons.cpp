#include "icons.h"

#include <QPainter>

namespace vx {

QPixmap LoadResPicture(int id) {
    const bool known = id == 101 || id == 110 || (id >= 121 && id <= 128) || id == 200 || id == 205 || id == 210 ||
                       id == 215 || id == 225 || id == 230 || id == 235 || id == 255;
    if (!known) return QPixmap();
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(id == 110 ? QColor(200, 0, 0) : QColor::fromHsv((id * 37) % 360, 160, 220));
    g.setPen(Qt::black);
    g.drawEllipse(2, 2, 28, 28);
    return p;
}

QIcon LoadResIcon(int id) {
    const QPixmap p = LoadResPicture(id);
    return p.isNull() ? QIcon() : QIcon(p);
}

} // namespace vx
