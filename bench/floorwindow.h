// SPDX-License-Identifier: MIT
// The floor of the main window: a plain Qt main window with what the main window holds and any
// program of its kind pays for (a menu bar, a five-panel status bar, eight frames with the text
// boxes and labels of eight relay groups), and none of the program's own work.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <array>

namespace vx::bench {

constexpr int FloorGroups = 8, FloorTextBoxes = 15, FloorLabels = 7;

// The controls of each group, for a floor that changes them as the program's tick does.
struct FloorGroup {
    QFrame* frame = nullptr;
    std::array<QLineEdit*, FloorTextBoxes> boxes{};
    std::array<QLabel*, FloorLabels> labels{};
};

// Fills win and returns its clock panel, which is opaque and of a fixed size, so that a new
// text repaints that panel alone and asks for no new layout. groups, when given, receives the
// controls of each group.
inline QLabel* BuildFloorWindow(QMainWindow& win, std::array<FloorGroup, FloorGroups>* groups = nullptr) {
    constexpr int Groups = FloorGroups, TextBoxes = FloorTextBoxes, Labels = FloorLabels;
    win.menuBar()->addMenu(QStringLiteral("&File"));
    win.menuBar()->addMenu(QStringLiteral("&Tool"));
    win.menuBar()->addMenu(QStringLiteral("&States/Inputs"));
    win.menuBar()->addMenu(QStringLiteral("&Help"));
    auto* central = new QWidget(&win);
    win.setCentralWidget(central);
    QLabel* clock = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QStringLiteral("08:00:00"), &win);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        if (i < 4) l->setFixedSize(l->sizeHint());
        win.statusBar()->addWidget(l, i == 4 ? 1 : 0);
        if (i == 1) clock = l;
    }
    for (int g = 0; g < Groups; ++g) {
        auto* fra = new QFrame(central);
        fra->setFrameStyle(QFrame::Box);
        fra->setGeometry(3, 3 + g * 41, 505, 41);
        if (groups) (*groups)[std::size_t(g)].frame = fra;
        for (int i = 0; i < TextBoxes; ++i) {
            auto* e = new QLineEdit(QStringLiteral("08:00:00"), fra);
            e->setGeometry(2 + (i % 8) * 40, 1 + (i / 8) * 20, 40, 18);
            if (groups) (*groups)[std::size_t(g)].boxes[std::size_t(i)] = e;
        }
        for (int i = 0; i < Labels; ++i) {
            auto* l = new QLabel(QStringLiteral("Manual"), fra);
            l->setAutoFillBackground(true);
            l->setGeometry(330 + (i % 4) * 44, 1 + (i / 4) * 20, 42, 18);
            if (groups) (*groups)[std::size_t(g)].labels[std::size_t(i)] = l;
        }
    }
    return clock;
}

} // namespace vx::bench
