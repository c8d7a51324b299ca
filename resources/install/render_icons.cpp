// SPDX-License-Identifier: MIT
// Renders the program's icon into the files of the desktop's icon theme at build time, so the
// menu entry shows the same picture the windows draw.
//
//   vorlix_render_icons <output folder> <name> <size>...
//
// writes <output folder>/<size>x<size>/apps/<name>.png for every size.
#include "resources/icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    // The pictures need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vorlix_render_icons <output folder> <name> <size>...\n");
        return 2;
    }
    const QString out = args[1], name = args[2];
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "vorlix_render_icons: bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        const QImage image = vx::LoadResPicture(vx::resid::IconProgram, size).toImage();
        if (image.isNull() || image.size() != QSize(size, size) || !QDir().mkpath(dir) ||
            !image.save(file, "PNG")) {
            std::fprintf(stderr, "vorlix_render_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
