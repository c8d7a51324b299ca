// SPDX-License-Identifier: MIT
#include "platform/forms.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <limits>

namespace vx {
namespace {

// Records its events in order.
class EventForm : public Form {
public:
    // The log belongs to the test and is shared by its forms, which gives one order of events
    // across them. It must outlive every form that writes to it.
    EventForm(const QString& name, std::vector<QString>* log) : Form(name), log_(log) {}
    bool cancelQuery = false;

protected:
    void Form_Initialize() override { log_->push_back(Name() + QStringLiteral(" Initialize")); }
    void Form_Load() override { log_->push_back(Name() + QStringLiteral(" Load")); }
    void Form_QueryUnload(bool& cancel, int mode) override {
        log_->push_back(Name() + QStringLiteral(" QueryUnload %1").arg(mode));
        // Read at each query, so a test can refuse one unload and allow the next on the same form.
        cancel = cancelQuery;
    }
    void Form_Unload(bool&) override { log_->push_back(Name() + QStringLiteral(" Unload")); }

private:
    std::vector<QString>* log_;
};

TEST(Forms, LoadOrderUnloadAndCancel) {
    std::vector<QString> log;
    auto* a = new EventForm(QStringLiteral("frmA"), &log);
    auto* b = new EventForm(QStringLiteral("frmB"), &log);
    a->Show();
    b->LoadForm();
    b->LoadForm(); // loading twice runs the events once
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(Form::Forms().size(), 2u);
    EXPECT_EQ(Form::Forms()[0], a);
    // The name is found whatever its case, and a form that is loaded but not shown is listed as
    // well.
    EXPECT_EQ(Form::FindForm(QStringLiteral("FRMB")), b);
    b->cancelQuery = true;
    // A refused unload stops after QueryUnload: no Unload event follows and the form stays loaded.
    // The log therefore holds two queries for frmB but one Unload. Mode 1 is an unload asked for
    // by code; the close box gives mode 0.
    EXPECT_FALSE(b->Unload());
    EXPECT_TRUE(b->IsLoaded());
    b->cancelQuery = false;
    EXPECT_TRUE(b->Unload());
    a->close(); // the close box asks the form too
    EXPECT_TRUE(Form::Forms().empty());
    const std::vector<QString> expected = {
        QStringLiteral("frmA Initialize"),    QStringLiteral("frmA Load"),
        QStringLiteral("frmB Initialize"),    QStringLiteral("frmB Load"),
        QStringLiteral("frmB QueryUnload 1"), QStringLiteral("frmB QueryUnload 1"),
        QStringLiteral("frmB Unload"),        QStringLiteral("frmA QueryUnload 0"),
        QStringLiteral("frmA Unload")};
    EXPECT_EQ(log, expected);
    QApplication::processEvents(); // runs the deferred deletes
}

TEST(Forms, TwipsGeometryAndModalShow) {
    std::vector<QString> log;
    auto* f = new EventForm(QStringLiteral("frmTime"), &log);
    // All four values are multiples of 15, so they pass through whole pixels and come back exact:
    // 2490 twips are 166 pixels.
    f->Move(1500, 750, 2490, 990);
    EXPECT_DOUBLE_EQ(f->Left(), 1500);
    EXPECT_DOUBLE_EQ(f->Top(), 750);
    EXPECT_DOUBLE_EQ(f->Width(), 2490);
    EXPECT_DOUBLE_EQ(f->Height(), 990);
    f->setClientSizeTwips(3000, 1500);
    EXPECT_DOUBLE_EQ(f->ScaleWidth(), 3000);
    EXPECT_DOUBLE_EQ(f->ScaleHeight(), 1500);
    f->setBorderStyle(vbFixedSingle);
    EXPECT_EQ(f->BorderStyle(), vbFixedSingle);
    // A modal Show returns when the form goes away.
    QTimer::singleShot(0, f, [f] { f->Unload(); });
    // Show blocks in its own event loop, and the timer armed before it fires there to unload the
    // form. Armed afterwards, it would never be reached.
    f->Show(vbModal);
    EXPECT_TRUE(Form::Forms().empty());
    QApplication::processEvents();
}

TEST(Forms, PixelsOfFarOffTwipsStayFarOff) {
    // Converting a double outside the range of int is undefined in C++, so the result is held at
    // the nearest limit, and a value that is not a number gives 0. Ordinary values are divided as
    // usual.
    EXPECT_EQ(TwipsToPixelsX(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(TwipsToPixelsY(-1e30), std::numeric_limits<int>::min());
    EXPECT_EQ(TwipsToPixelsX(std::nan("")), 0);
    EXPECT_EQ(TwipsToPixelsX(-1500), -1500 / sys::TwipsPerPixelX());
}

// A position or size the window cannot take raises, and the window stays as it was.
TEST(Forms, UnusableGeometryRaisesAndChangesNothing) {
    Form f(QStringLiteral("frmTime"));
    // Gives the form known values that every refused setting below is compared with.
    f.Move(1500, 750, 2490, 990);
    const struct {
        const char* name;
        void (Form::*set)(double);
        double twips;
        int error;
    } cases[] = {
        {"zero width", &Form::setWidth, 0, 380},
        {"negative height", &Form::setHeight, -15, 380},
        {"width beyond 32-bit twips", &Form::setWidth, 3e9, 6},
        {"left beyond 32-bit twips", &Form::setLeft, 1e12, 6},
        {"top below 32-bit twips", &Form::setTop, -3e9, 6},
        {"infinite left", &Form::setLeft, std::numeric_limits<double>::infinity(), 6},
    };
    // Error 380 answers a size of zero or less, and error 6 a value that does not fit in 32 bits:
    // 3e9 is above 2147483647. The setter is called through a member pointer, and returning
    // without an exception is reported as a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (f.*c.set)(c.twips);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
        // All four values are checked after each case, so a setter that stores its value before
        // raising is caught, as is one that disturbs a neighbour.
        EXPECT_DOUBLE_EQ(f.Left(), 1500);
        EXPECT_DOUBLE_EQ(f.Top(), 750);
        EXPECT_DOUBLE_EQ(f.Width(), 2490);
        EXPECT_DOUBLE_EQ(f.Height(), 990);
    }
    // Negative positions are positions.
    f.setLeft(-1500);
    EXPECT_DOUBLE_EQ(f.Left(), -1500);
}

} // namespace
} // namespace vx

// A control that names no font takes the toolkit's dialog font, whatever the desktop's font is,
// or the form's font once the form names one; the menu bar keeps the desktop's.
TEST(Forms, ControlsTakeTheToolkitFontOrTheFormsNeverTheDesktops) {
    // The application font is shared by the whole process, so it is saved here and put back once
    // the form in the inner block is gone.
    const QFont desktop = QApplication::font();
    QFont big = desktop;
    big.setPointSize(16);
    // Set before the form is made, and at 16 points, so that a control that picked up the
    // desktop's font would be plain to see.
    QApplication::setFont(big);
    {
        vx::Form f(QStringLiteral("frmFonts"));
        auto* button = new QPushButton(QStringLiteral("System Info..."), f.client());
        QMenuBar* bar = f.menuBar();
        EXPECT_EQ(button->font().family(), QStringLiteral("MS Sans Serif"));
        // The toolkit font is reduced by a sixteenth, from 8.25 to 7.734375 points.
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 8.25 * 15 / 16);
        EXPECT_DOUBLE_EQ(bar->font().pointSizeF(), 16);

        QFont arial(QStringLiteral("Arial"));
        arial.setPointSizeF(8.25);
        // The button exists already and must follow the form's new font. Arial is taken at its
        // full 8.25 points, without the reduction.
        f.setFont(arial);
        EXPECT_EQ(button->font().family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 8.25);
    }
    QApplication::setFont(desktop);
}
