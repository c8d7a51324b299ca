#include "platform/controls.h"
#include "platform/forms.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace vx {
namespace {

// A window with three boxes and a button, shown and active so the focus moves for real.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : form(new Form(QStringLiteral("frmTest"))) {
        for (int i = 0; i < 3; ++i) {
            box[i] = new TextBox(form->client());
            box[i]->setName(QStringLiteral("txtBox"), i);
            box[i]->Move(100, 100 + 400 * i, 1500, 300);
        }
        button = new CommandButton(form->client(), QStringLiteral("Save"));
        button->Move(2000, 100, 1200, 400);
        form->setClientSizeTwips(4000, 2000);
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        box[0]->setFocus();
        QApplication::processEvents();
    }
    ~ControlsTest() override { delete form; }

    Form* form;
    TextBox* box[3];
    CommandButton* button;
};

TEST_F(ControlsTest, ValidateCancelKeepsTheFocusAndSkipsTheNextGotFocus) {
    std::vector<QString> log;
    bool refuse = true;
    box[0]->Validate = [&](bool& cancel) {
        log.push_back(QStringLiteral("validate 0"));
        cancel = refuse;
    };
    box[0]->GotFocus = [&] { log.push_back(QStringLiteral("gotfocus 0")); };
    box[1]->GotFocus = [&] { log.push_back(QStringLiteral("gotfocus 1")); };
    QTest::keyClick(box[0], Qt::Key_Tab);
    EXPECT_TRUE(box[0]->hasFocus());
    QTest::mouseClick(box[2], Qt::LeftButton);
    EXPECT_TRUE(box[0]->hasFocus());
    refuse = false;
    QTest::keyClick(box[0], Qt::Key_Tab);
    EXPECT_TRUE(box[1]->hasFocus());
    const std::vector<QString> expected = {"validate 0", "validate 0", "validate 0", "gotfocus 1"};
    EXPECT_EQ(log, expected);
}

TEST_F(ControlsTest, ARefusedBoxSwallowsTheButtonClickThatTriedToTakeTheFocus) {
    int clicks = 0;
    button->Click = [&] { ++clicks; };
    bool refuse = true;
    box[0]->Validate = [&](bool& cancel) { cancel = refuse; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(box[0]->hasFocus());
    refuse = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, KeyPressReplacesDropsAndEnterSendsTab) {
    box[0]->KeyPress = [&](int& k) {
        if (k == '.') k = ':';
        if (k == 'x') k = 0;
        if (k == 13) SendTab(box[0]);
    };
    QTest::keyClicks(box[0], QStringLiteral("8.3x0"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("8:30"));
    QTest::keyClick(box[0], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(box[1]->hasFocus());
}

TEST_F(ControlsTest, MaxLengthLimitsTypingButNotCode) {
    int changes = 0;
    box[0]->Change = [&] { ++changes; };
    box[0]->setMaxLength(8);
    box[0]->setText(QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("10:30:00 pm")) << "setting the limit or the text cuts nothing";
    EXPECT_EQ(changes, 1);
    box[0]->setText(QString());
    QTest::keyClicks(box[0], QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("10:30:00"));
    box[0]->setSelStart(0);
    box[0]->setSelLength(100);
    EXPECT_EQ(box[0]->SelLength(), 8);
}

TEST(Controls, CheckBoxClickRunsWhenCodeChangesTheValue) {
    QWidget parent;
    CheckBox c(&parent, QStringLiteral("Log"));
    int clicks = 0;
    c.Click = [&] { ++clicks; };
    c.setValue(1);
    c.setValue(1);
    c.setValue(0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(c.Value(), 0);
}

TEST(Controls, ColoursGeometryAndEnabledState) {
    QWidget parent;
    Label l(&parent, QStringLiteral("Manual"));
    l.setBackColor(0x00FF00);
    EXPECT_EQ(l.palette().color(QPalette::Window), QColor(0, 255, 0));
    l.setBackColor(0x0000FF); // red is the low byte
    EXPECT_EQ(l.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(l.BackColor(), 0x0000FF);
    l.Move(1665, 30, 600, 270);
    EXPECT_EQ(l.geometry(), QRect(111, 2, 40, 18));
    EXPECT_DOUBLE_EQ(l.Left(), 1665);
    parent.setEnabled(false);
    EXPECT_TRUE(l.Enabled()) << "its own setting, whatever its container says";
    l.setEnabled(false);
    EXPECT_FALSE(l.Enabled());
    EXPECT_EQ(VbColor(ToVbColor(QColor(1, 2, 3))), QColor(1, 2, 3));
}

} // namespace
} // namespace vx
