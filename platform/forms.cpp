// SPDX-License-Identifier: MIT
#include "forms.h"
#include "fonts.h"

#include "runmemory.h"
#include "system.h"
#include "vberror.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vx {

namespace {
std::vector<Form*>& loadedForms() {
    static std::vector<Form*> forms;
    return forms;
}

enum { kFramedKind, kToolKind, kFramelessKind, kFrameKinds };
QMargins& rememberedFrame(int kind) {
    static QMargins frames[kFrameKinds];
    return frames[kind];
}
// A new start has seen no window frame yet.
const run::Piece memory("window frames", [] { Form::ForgetFrames(); });
} // namespace

namespace {

// Whole pixels, held to the range of an int: a far-off value stays far off instead of wrapping
// round to some place on the screen.
int WholePixels(double pixels) {
    if (std::isnan(pixels)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(std::clamp(pixels, lo, hi)));
}

// A window's position or size as the toolkit takes it: a value that does not fit its 32-bit
// twips is an overflow, and a size must be above 0. Either raises, leaving the window as it was.
void CheckTwips(double twips, bool isSize) {
    if (!std::isfinite(twips) || std::abs(twips) >= 2147483647.5)
        throw VbError(6, QStringLiteral("Overflow"));
    if (isSize && twips <= 0) throw VbError(380, QStringLiteral("Invalid property value"));
}

} // namespace

int TwipsToPixelsX(double twips) {
    return WholePixels(twips / sys::TwipsPerPixelX());
}
int TwipsToPixelsY(double twips) {
    return WholePixels(twips / sys::TwipsPerPixelY());
}
double PixelsToTwipsX(int pixels) {
    return pixels * sys::TwipsPerPixelX();
}
double PixelsToTwipsY(int pixels) {
    return pixels * sys::TwipsPerPixelY();
}

Form::Form(const QString& name, QWidget* parent)
    : QMainWindow(parent), name_(name), client_(new QWidget(this)) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCentralWidget(client_);
    // The controls are laid out in twips for the toolkit's own font, which a control that names
    // no font of its own takes (unless the form names one), whatever the desktop's font: a large
    // desktop font would cut their captions. The menus, sized by Qt, keep the desktop's.
    client_->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 8.25));
    if (parent) setWindowFlag(Qt::Window, true);
}

Form::~Form() {
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

// The toolkit's Left, Top, Width and Height are those of the outer frame, title bar and borders
// included. A window that is not shown yet has no frame, so its inner geometry is set from the
// frame its kind of window had when last seen; once the window is shown and the window manager
// has framed it, anything set from a guess that proved wrong is set again from the real frame.
// The inner geometry is always set as such (never a frame position), so the window manager puts
// the window exactly where the numbers say.
int Form::frameKind() const {
    const Qt::WindowFlags f = windowFlags();
    if (f & Qt::FramelessWindowHint) return kFramelessKind;
    if ((f & Qt::WindowType_Mask) == Qt::Tool) return kToolKind;
    return kFramedKind;
}

QMargins Form::shownFrame() const {
    if (!isVisible()) return {};
    QWindow* w = windowHandle();
    if (!w) return {};
    const QMargins m = w->frameMargins();
    // While the window manager frames or unframes a window on a busy machine, the toolkit can
    // report the distance to some other window as the frame (a right margin as wide as the
    // window itself was seen). No border or title bar is that thick: such a reading counts as
    // no frame known yet, and the frame last seen stands in for it.
    constexpr int kThickestSide = 96;
    const auto plausible = [](int side) { return side >= 0 && side <= kThickestSide; };
    if (!plausible(m.left()) || !plausible(m.top()) || !plausible(m.right()) || !plausible(m.bottom()))
        return {};
    return m;
}

QMargins Form::frame() const {
    const int kind = frameKind();
    if (kind == kFramelessKind) return {};
    const QMargins shown = shownFrame();
    return shown.isNull() ? rememberedFrame(kind) : shown;
}

QRect Form::outerPixels() const {
    QRect outer = geometry().marginsAdded(frame());
    // Placed from a guessed frame that proved wrong, and not set again yet (a busy machine runs
    // the settling late, and the window may close first): the place asked for is the window's.
    if (pendingPos_ || pendingSize_) {
        const QMargins shown = shownFrame();
        if (!shown.isNull() && shown != assumedFrame_) {
            if (pendingPos_) outer.moveTopLeft(*pendingPos_);
            if (pendingSize_) outer.setSize(*pendingSize_);
        }
    }
    return outer;
}

void Form::setOuterPixels(const QRect& outer, bool position, bool size) {
    const QMargins m = frame();
    const QRect inner = outer.marginsRemoved(m);
    const QSize s(std::max(1, inner.width()), std::max(1, inner.height()));
    if (size && borderStyle_ != vbSizable) setFixedSize(s);
    setGeometry(QRect(inner.topLeft(), s));
    if (frameKind() == kFramelessKind || !shownFrame().isNull()) return;
    if (position) pendingPos_ = outer.topLeft();
    if (size) pendingSize_ = outer.size();
    assumedFrame_ = m;
}

void Form::settleFrame() {
    if (frameKind() == kFramelessKind) return;
    const QMargins shown = shownFrame();
    if (shown.isNull()) return;
    rememberedFrame(frameKind()) = shown;
    const std::optional<QPoint> pos = std::exchange(pendingPos_, std::nullopt);
    const std::optional<QSize> size = std::exchange(pendingSize_, std::nullopt);
    if ((!pos && !size) || shown == assumedFrame_) return;
    QRect outer = outerPixels();
    if (pos) outer.moveTopLeft(*pos);
    if (size) outer.setSize(*size);
    settling_ = true;
    setOuterPixels(outer, pos.has_value(), size.has_value());
    settling_ = false;
}

double Form::Left() const {
    return PixelsToTwipsX(outerPixels().x());
}
double Form::Top() const {
    return PixelsToTwipsY(outerPixels().y());
}
double Form::Width() const {
    return PixelsToTwipsX(outerPixels().width());
}
double Form::Height() const {
    return PixelsToTwipsY(outerPixels().height());
}

void Form::setLeft(double twips) {
    CheckTwips(twips, false);
    QRect r = outerPixels();
    r.moveLeft(TwipsToPixelsX(twips));
    setOuterPixels(r, true, false);
}

void Form::setTop(double twips) {
    CheckTwips(twips, false);
    QRect r = outerPixels();
    r.moveTop(TwipsToPixelsY(twips));
    setOuterPixels(r, true, false);
}

void Form::setWidth(double twips) {
    CheckTwips(twips, true);
    QRect r = outerPixels();
    r.setWidth(TwipsToPixelsX(twips));
    setOuterPixels(r, false, true);
}

void Form::setHeight(double twips) {
    CheckTwips(twips, true);
    QRect r = outerPixels();
    r.setHeight(TwipsToPixelsY(twips));
    setOuterPixels(r, false, true);
}

void Form::Move(double left, double top, double width, double height) {
    setLeft(left);
    setTop(top);
    setWidth(width);
    setHeight(height);
}

double Form::ScaleWidth() const {
    return PixelsToTwipsX(client_->width());
}
double Form::ScaleHeight() const {
    return PixelsToTwipsY(client_->height());
}

void Form::setClientSizeTwips(double width, double height) {
    // The client is the central widget: the window grows by what stands around it (the menu
    // bar). Before the window is laid out for the first time the client has no size yet, so lay
    // it out now.
    if (layout()) layout()->activate();
    const QSize around = size() - client_->size();
    const QSize want(TwipsToPixelsX(width) + std::max(0, around.width()),
                     TwipsToPixelsY(height) + std::max(0, around.height()));
    if (borderStyle_ != vbSizable) setFixedSize(want);
    resize(want);
    client_->resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

int Form::WindowState() const {
    const Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized) return vbMinimized;
    if (s & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

void Form::setWindowStateVb(int state) {
    switch (state) {
    case vbMinimized:
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case vbMaximized:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
}

void Form::setBorderStyle(int style) {
    borderStyle_ = style;
    applyBorder();
}

void Form::applyBorder() {
    if (borderStyle_ == vbSizable || borderStyle_ == vbSizableToolWindow) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
    setWindowFlag(Qt::FramelessWindowHint, borderStyle_ == vbBSNone);
    setWindowFlag(Qt::Tool, borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow);
}

void Form::LoadForm() {
    if (!initialized_) {
        initialized_ = true;
        Form_Initialize();
    }
    if (!loaded_) {
        loaded_ = true;
        loadedForms().push_back(this);
        Form_Load();
    }
}

void Form::Show(int mode, QWidget* owner) {
    LoadForm();
    if (!loaded_) return; // the load unloaded the form again
    if (owner && parentWidget() != owner) {
        setParent(owner, windowFlags() | Qt::Window);
    }
    if (mode != vbModal) {
        show();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    QPointer<Form> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
}

void Form::HideForm() {
    hide();
    endModal();
}

void Form::endModal() {
    if (modalLoop_) {
        modalLoop_->quit();
        modalLoop_ = nullptr;
    }
}

bool Form::Unload(int mode) {
    if (!loaded_ || unloading_) return true;
    unloading_ = true;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (!cancel) Form_Unload(cancel);
    unloading_ = false;
    if (cancel) return false;
    loaded_ = false;
    initialized_ = false;
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    hide();
    endModal();
    deleteLater();
    return true;
}

const std::vector<Form*>& Form::Forms() {
    return loadedForms();
}

void Form::ForgetFrames() {
    for (int kind = 0; kind < kFrameKinds; ++kind)
        rememberedFrame(kind) = QMargins();
}

Form* Form::FindForm(const QString& name) {
    for (Form* f : loadedForms())
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

bool Form::event(QEvent* e) {
    const bool done = QMainWindow::event(e);
    switch (e->type()) {
    case QEvent::Show:
        if (pendingPos_ || pendingSize_) {
            // The window manager frames a new window a moment after it is shown, and says so
            // without an event to the window: look again for a while.
            for (int ms : {10, 30, 60, 100, 200, 400, 800, 1600, 3200})
                QTimer::singleShot(ms, this, [this] { settleFrame(); });
        }
        settleFrame();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
        settleFrame();
        break;
    default:
        break;
    }
    return done;
}

void Form::closeEvent(QCloseEvent* e) {
    // Closing by the window's close box asks the form, as the code path does.
    e->ignore();
    if (unloading_) return;
    Unload(vbFormControlMenu);
}

void Form::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (loaded_) Form_Resize();
}

void Form::changeEvent(QEvent* e) {
    // A form that names a font of its own gives it to its controls, as the toolkit's forms do.
    if (e->type() == QEvent::FontChange && testAttribute(Qt::WA_SetFont) &&
        client_->testAttribute(Qt::WA_SetFont))
        client_->setFont(QFont());
    QMainWindow::changeEvent(e);
    // Minimizing and restoring are resizes to the form, whether or not the window system
    // reports a new size.
    if (e->type() == QEvent::WindowStateChange && loaded_) Form_Resize();
}

void Form::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    if (!isVisible()) endModal();
}

} // namespace vx
