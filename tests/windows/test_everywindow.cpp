// SPDX-License-Identifier: MIT
// Tests that walk every window of the program: each menu command runs once per click.
#include "platform/controls.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/everywindow.h"
#include "tests/support/frmrelay_fixture.h"
#include "tests/support/windowstest.h"
#include "windows/frmConfigEditorBase.h"
#include "windows/frmTime.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>

using namespace vx;
using namespace vx::test;

namespace {

class EveryWindowFixture : public WindowsTest {
protected:
    EveryWindowFixture() {
        ResetTestConfig();
        sys::setPendingInputOverride(0);
    }
    ~EveryWindowFixture() override {
        if (form) {
            if (auto* relay = qobject_cast<frmRelay*>(form)) relay->data.FlagScheduleChanged = false;
            delete form;
        }
        Flush();
        sys::setPendingInputOverride(-1);
    }
    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(23, 59, 59))};
    Form* form = nullptr;
};

class EveryWindowTest : public EveryWindowFixture, public ::testing::WithParamInterface<std::string> {};

std::string Readable(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const QString& n : EveryWindowName())
        out.push_back(n.toStdString());
    return out;
}

// Why a control's text does not fit, or "" when it does.
std::string Misfit(QWidget* w) {
    const QFontMetrics fm(w->font());
    const auto tooWide = [&](const QString& text, int room) -> std::string {
        QString shown = text;
        shown.remove(QLatin1Char('&'));
        const int need = fm.horizontalAdvance(shown);
        if (need <= room && fm.height() <= w->height()) return {};
        return "\"" + shown.toStdString() + "\" needs " + std::to_string(need) + "x" +
               std::to_string(fm.height()) + " px, has " + std::to_string(room) + "x" +
               std::to_string(w->height()) + " (" + QFontInfo(w->font()).family().toStdString() + " " +
               std::to_string(w->font().pointSizeF()) + " pt)";
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText) return {};
        const QRect r = l->contentsRect();
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, l->text());
            if (need.height() <= r.height()) return {};
            return "\"" + l->text().toStdString() + "\" needs " + std::to_string(need.height()) +
                   " px in height, has " + std::to_string(r.height());
        }
        return tooWide(l->text(), r.width());
    }
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        const int box = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) +
                        c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
        return c->text().isEmpty() ? std::string() : tooWide(c->text(), c->width() - box);
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        // Room for the raised border on either side.
        return b->text().isEmpty() ? std::string() : tooWide(b->text(), b->width() - 6);
    }
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) {
        // Every entry of the list fits the box's text field when chosen.
        QLineEdit* e = cb->lineEdit();
        const QMargins m = e->textMargins();
        const QFontMetrics efm(e->font());
        QStringList texts = {e->text()};
        for (int i = 0; i < cb->count(); ++i)
            texts << cb->itemText(i);
        for (const QString& text : texts) {
            const int need = efm.horizontalAdvance(text);
            const int room = e->width() - 4 - m.left() - m.right();
            if (need > room)
                return "entry \"" + text.toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                       std::to_string(room);
        }
        return {};
    }
    if (qobject_cast<QComboBox*>(w->parentWidget())) return {}; // its text field, checked above
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty()) return {};
        const int frame =
            e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        // The line edit keeps a margin of 2 pixels each side of its text.
        const QMargins m = e->textMargins();
        return tooWide(e->text(), e->width() - frame - 4 - m.left() - m.right());
    }
    return {};
}

// The longest texts the main window's boxes and labels show in use.
void FillWithLongestTexts(frmRelay& w) {
    for (TextBox* t : w.txtStartTime)
        t->setText(QStringLiteral("23:59:59"));
    for (TextBox* t : w.txtEndTime)
        t->setText(QStringLiteral("23:59:59"));
    for (int r = 0; r < RelaySlotCount; ++r) {
        w.txtDaysOfWeek[r]->setText(QStringLiteral("1234567"));
        w.txtDayHrEvenOdd[r]->setText(QStringLiteral("MH"));
    }
}

} // namespace

// A user's click on a menu item triggers its action once; the item's command must run once
// (a second connection printed two copies and opened every box twice).
TEST_P(EveryWindowTest, EveryMenuItemRunsItsCommandOncePerTrigger) {
    form = WindowNamed(QString::fromStdString(GetParam())).make(false);
    int items = 0;
    for (QAction* a : MenuActions(*form)) {
        MenuItem* item = MenuItem::Of(a);
        if (!item) continue;
        ++items;
        int calls = 0;
        item->Click = [&calls] { ++calls; };
        a->setEnabled(true);
        a->trigger();
        EXPECT_EQ(calls, 1) << item->Name().toStdString() << " (" << item->Index() << ")";
        item->Click = nullptr;
    }
    if (!MenuActions(*form).empty()) {
        EXPECT_GT(items, 0);
    }
}

// Every caption and fixed text fits its control in the fonts the program asks for; the main
// window's boxes and labels also hold the longest texts they show in use. The desktop's font
// is the usual one, or a large one (16 pt), which a control that takes the desktop's font
// must still hold.
class EveryWindowFontTest : public EveryWindowFixture,
                            public ::testing::WithParamInterface<std::tuple<std::string, int>> {
protected:
    EveryWindowFontTest() {
        if (const int points = std::get<1>(GetParam())) {
            QFont big = QApplication::font();
            big.setPointSize(points);
            QApplication::setFont(big);
        }
    }
    ~EveryWindowFontTest() override { QApplication::setFont(desktop); }
    const QFont desktop = QApplication::font();
};

std::string ReadableWithFont(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    const int points = std::get<1>(info.param);
    return std::get<0>(info.param) + (points ? "_DesktopFont" + std::to_string(points) + "pt" : "");
}

TEST_P(EveryWindowFontTest, EveryCaptionFitsItsControl) {
    form = WindowNamed(QString::fromStdString(std::get<0>(GetParam()))).make(true);
    form->resize(form->size()); // sizes as loaded
    const std::vector<std::pair<QString, QString>> states = {
        {QStringLiteral("lblTotalTime"), QStringLiteral("> STOP <")},
        {QStringLiteral("lblTotalTime"), QStringLiteral(">Invr-Man<")},
        {QStringLiteral("lblTotalTime"), QStringLiteral(">Manual<")},
        {QStringLiteral("lblTotalTime"), QStringLiteral("23:59:59")},
        {QStringLiteral("lblCounter"), QStringLiteral("99999")},
        {QStringLiteral("lblInvert"), QStringLiteral("23:59:59")},
    };
    auto* relay = qobject_cast<frmRelay*>(form);
    if (relay) FillWithLongestTexts(*relay);
    if (auto* editor = dynamic_cast<frmConfigEditorBase*>(form); editor && editor->cmbChipSetType[0]) {
        // The lists a user opens: chip-set types and port addresses.
        for (int b = 0; b <= HighestBoardIndex; ++b) {
            editor->ConfigLoadChipSetTypes(b);
            editor->ConfigLoadAddressLists(b);
        }
    }
    const auto check = [&](const std::string& when) {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            Control* c = Control::Of(w);
            if (!c || !c->Visible() || w->width() == 0) continue;
            const std::string why = Misfit(w);
            EXPECT_EQ(why, "") << when << c->Name().toStdString() << "(" << c->Index() << ")";
        }
    };
    check("");
    // Every menu of the menu bar shows in it, none pushed aside for want of room.
    if (auto* bar = form->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        form->show();
        for (QAction* a : bar->actions()) {
            if (!a->isVisible()) continue;
            const QRect g = bar->actionGeometry(a);
            EXPECT_TRUE(g.isValid() && bar->rect().contains(g))
                << "menu " << a->text().toStdString() << " at " << g.x() << "," << g.y() << " " << g.width()
                << "x" << g.height() << " in a bar of " << bar->width() << "x" << bar->height();
        }
    }
    if (auto* timeForm = qobject_cast<frmTime*>(form)) {
        // The text the main window's tick writes, at the clock window's default size.
        timeForm->lblTime->setCaption(QStringLiteral("Time: 23:59:59"));
        const QRect label = timeForm->lblTime->geometry();
        EXPECT_TRUE(timeForm->client()->rect().contains(label))
            << "label " << label.width() << "x" << label.height() << " in " << timeForm->client()->width()
            << "x" << timeForm->client()->height();
        check("with the time: ");
    }
    if (!relay) return;
    for (const auto& [name, text] : states) {
        for (Label* l : name == QLatin1String("lblTotalTime") ? relay->lblTotalTime
                        : name == QLatin1String("lblCounter") ? relay->lblCounter
                                                              : relay->lblInvert)
            l->setCaption(text);
        check("with " + text.toStdString() + ": ");
    }
}

// Under a dark desktop palette every control whose background the program sets has its text
// colour set with it: black, or the fore colour it was given, never the theme's light text.
TEST_P(EveryWindowTest, FixedBackgroundsCarryTheirTextColourUnderADarkPalette) {
    DarkPalette dark;
    form = WindowNamed(QString::fromStdString(GetParam())).make(true);
    if (auto* relay = qobject_cast<frmRelay*>(form)) {
        relay->Show();
        relay->tmrCheckTime->setEnabled(false);
        relay->tmrCheckTime_Timer(); // the tick's colours and captions
    }
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Window, QPalette::WindowText},
        {QPalette::Base, QPalette::Text},
        {QPalette::Button, QPalette::ButtonText}};
    for (QWidget* w : form->findChildren<QWidget*>()) {
        Control* c = Control::Of(w);
        if (!c) continue;
        const QPalette p = w->palette();
        for (const auto& [back, text] : pairs) {
            if (!p.isBrushSet(QPalette::Active, back)) continue;
            const auto* label = dynamic_cast<Label*>(c);
            const QColor want = VbColor(label ? label->ForeColor() : 0);
            EXPECT_EQ(p.color(QPalette::Active, text), want)
                << c->Name().toStdString() << "(" << c->Index() << ")";
        }
    }
    if (auto* relay = qobject_cast<frmRelay*>(form)) {
        // What a user reads: the name on yellow, the labels and time texts on silver.
        EXPECT_EQ(relay->txtDisplayName[0]->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(relay->lblManual[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(relay->lblTotalTime[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(relay->txtStartTime[0]->palette().color(QPalette::Text), QColor(Qt::black));
    }
}

// A name longer than its box shows its beginning, as the Windows platform's box does.
TEST_F(EveryWindowFixture, ATextBoxTooNarrowForItsTextShowsItsBeginning) {
    auto* relay = static_cast<frmRelay*>(WindowNamed(QStringLiteral("frmRelay")).make(true));
    form = relay;
    relay->Show();
    TextBox* name = relay->txtDisplayName[0];
    name->setText(QStringLiteral("Greenhouse sprinkler north"));
    name->grab(); // lays the text out as a paint does
    // The character under the box's left edge is the first one.
    EXPECT_EQ(name->cursorPositionAt(QPoint(3, name->height() / 2)), 0)
        << "the box shows the end of its text";
    EXPECT_EQ(name->Text(), QStringLiteral("Greenhouse sprinkler north"));
}

INSTANTIATE_TEST_SUITE_P(AllWindows, EveryWindowTest, ::testing::ValuesIn(Names()), Readable);
INSTANTIATE_TEST_SUITE_P(AllWindows, EveryWindowFontTest,
                         ::testing::Combine(::testing::ValuesIn(Names()), ::testing::Values(0, 16)),
                         ReadableWithFont);
