// SPDX-License-Identifier: MIT
#include "controls.h"

#include "clock.h"
#include "fonts.h"
#include "forms.h"
#include "msgbox.h"
#include "winpath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <algorithm>
#include <cmath>

namespace vx {

// ---- colours, buttons ------------------------------------------------------------------------

QColor VbColor(std::int32_t rgb) {
    const auto v = static_cast<std::uint32_t>(rgb);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::int32_t ToVbColor(const QColor& c) {
    return static_cast<std::int32_t>(std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) |
                                     (std::uint32_t(c.blue()) << 16));
}

int VbButtons(Qt::MouseButtons b) {
    int v = 0;
    if (b & Qt::LeftButton) v |= vbLeftButton;
    if (b & Qt::RightButton) v |= vbRightButton;
    if (b & Qt::MiddleButton) v |= vbMiddleButton;
    return v;
}

int VbShift(Qt::KeyboardModifiers m) {
    int v = 0;
    if (m & Qt::ShiftModifier) v |= 1;
    if (m & Qt::ControlModifier) v |= 2;
    if (m & Qt::AltModifier) v |= 4;
    return v;
}

// ---- focus and Validate ----------------------------------------------------------------------

namespace {

bool validating = false; // a Validate handler runs: focus events of others are not events
bool reverting = false;  // the focus goes back to a box whose Validate cancelled
QWidget* refusedArrival = nullptr;

// A window being deactivated (a message box, another window) or a menu taking the focus is not
// a move to another control.
bool MovesWithinWindow(const QWidget* leaving, const QFocusEvent* e, QWidget*& arriving) {
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return false;
    arriving = QApplication::focusWidget();
    return arriving && arriving != leaving && arriving->window() == leaving->window();
}

// Handles a focus-out of a validating control; true when the focus may go.
bool LeaveWithValidate(QWidget* leaving, QFocusEvent* e) {
    if (validating || reverting) return true;
    QWidget* arriving = nullptr;
    if (!MovesWithinWindow(leaving, e, arriving)) return true;
    return RunValidate(leaving, arriving);
}

bool SuppressGotFocus() {
    return validating || reverting;
}

// The control the focus moved on to while a Validate ran. A Validate that shows a box takes the
// focus out of the window while the box is up, and the window gets it back only once the box is
// answered: the arrival then comes as the window's activation, and the control is entered then.
QPointer<QWidget> owedArrival;

// Whether a focus-in is an entry into the control, so that its GotFocus runs.
bool EntersControl(QWidget* w, const QFocusEvent* e) {
    if (SuppressGotFocus()) return false;
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) {
        if (!owedArrival || owedArrival != w) return false;
    }
    owedArrival = nullptr;
    return true;
}

struct MouseArgs {
    int button, shift;
    double x, y;
};

MouseArgs Args(const QMouseEvent* e, Qt::MouseButtons buttons) {
    return {VbButtons(buttons), VbShift(e->modifiers()), PixelsToTwipsX(int(e->position().x())),
            PixelsToTwipsY(int(e->position().y()))};
}

void FireMove(MouseEvents& m, const QMouseEvent* e) {
    if (!m.MouseMove) return;
    const auto a = Args(e, e->buttons());
    m.MouseMove(a.button, a.shift, a.x, a.y);
}

void FireDown(MouseEvents& m, const QMouseEvent* e) {
    if (!m.MouseDown) return;
    const auto a = Args(e, e->button());
    m.MouseDown(a.button, a.shift, a.x, a.y);
}

void FireClick(MouseEvents& m, const QWidget* w, const QMouseEvent* e) {
    if (m.Click && e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint())) m.Click();
}

// The character code of a key as the KeyPress event knows it; -1 for keys that type nothing.
int KeyAsciiOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() < 256 &&
        !(e->modifiers() & Qt::ControlModifier))
        return t[0].unicode();
    return -1;
}

// Alt with a character key belongs to the menus and the captions' access keys: it never types
// into a field (with Ctrl too, it is AltGr on some keyboards and types as ever).
bool IsAltCharacter(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    return (m & Qt::AltModifier) && !(m & Qt::ControlModifier) && !e->text().isEmpty() &&
           e->text()[0].isPrint();
}

// Runs a KeyPress handler over a key event; hands the key (or its replacement) to base, or drops it.
template <typename Base>
void FilterKey(QKeyEvent* e, const std::function<void(int&)>& handler, int maxLen, const QLineEdit* edit,
               Base&& base) {
    if (IsAltCharacter(e)) {
        e->ignore();
        return;
    }
    const int code = KeyAsciiOf(e);
    if (code < 0) {
        base(e);
        return;
    }
    int k = code;
    if (handler) handler(k);
    if (k == 0) {
        e->accept();
        return;
    }
    // The length limit stops typing only; text set by code may be longer.
    if (maxLen > 0 && edit && k >= 32 && edit->text().size() - edit->selectedText().size() >= maxLen) {
        e->accept();
        return;
    }
    if (k == code) {
        base(e);
        return;
    }
    int key = e->key();
    if (k == 13)
        key = Qt::Key_Return;
    else if (k == 8)
        key = Qt::Key_Backspace;
    else if (k >= 32 && k < 128)
        key = QChar(k).toUpper().unicode();
    QKeyEvent replaced(e->type(), key, e->modifiers() & ~Qt::ShiftModifier,
                       k >= 32 ? QString(QChar(k)) : QString());
    base(&replaced);
    e->setAccepted(replaced.isAccepted());
}

} // namespace

bool RunValidate(QWidget* leaving, QWidget* arriving) {
    Control* c = Control::Of(leaving);
    std::function<void(bool&)>* validate = nullptr;
    if (auto* t = dynamic_cast<TextBox*>(c)) validate = &t->Validate;
    if (auto* cb = dynamic_cast<ComboBox*>(c)) validate = &cb->Validate;
    refusedArrival = nullptr;
    if (!validate || !*validate) return true;
    bool cancel = false;
    validating = true;
    (*validate)(cancel);
    validating = false;
    if (!cancel) {
        owedArrival = arriving;
        return true;
    }
    refusedArrival = arriving;
    reverting = true;
    leaving->setFocus(Qt::OtherFocusReason);
    reverting = false;
    return false;
}

Control* ActiveControl(const QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w; w = w->parentWidget()) {
        if (w->window() != window) return nullptr;
        if (Control* c = Control::Of(w)) return c;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void SendTab(QWidget* w) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != w->window()) target = w;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

// ---- Control ---------------------------------------------------------------------------------

void Control::setName(const QString& name, int index) {
    w_->setObjectName(name);
    index_ = index;
    w_->setProperty("vbIndex", index);
}

Control* Control::Of(const QWidget* w) {
    return w ? dynamic_cast<Control*>(const_cast<QWidget*>(w)) : nullptr;
}

double Control::Left() const {
    return geomSet_ ? geom_[0] : PixelsToTwipsX(w_->x());
}
double Control::Top() const {
    return geomSet_ ? geom_[1] : PixelsToTwipsY(w_->y());
}
double Control::Width() const {
    return geomSet_ ? geom_[2] : PixelsToTwipsX(w_->width());
}
double Control::Height() const {
    return geomSet_ ? geom_[3] : PixelsToTwipsY(w_->height());
}

void Control::Move(double left, double top, double width, double height) {
    geom_[0] = left;
    geom_[1] = top;
    geom_[2] = std::max(0.0, width);
    geom_[3] = std::max(0.0, height);
    geomSet_ = true;
    // Edges are rounded rather than sizes, so controls that touch in twips touch on screen.
    const int x0 = TwipsToPixelsX(left), y0 = TwipsToPixelsY(top);
    const int x1 = TwipsToPixelsX(left + geom_[2]), y1 = TwipsToPixelsY(top + geom_[3]);
    w_->setGeometry(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Control::setLeft(double t) {
    Move(t, Top(), Width(), Height());
}
void Control::setTop(double t) {
    Move(Left(), t, Width(), Height());
}
void Control::setWidth(double t) {
    Move(Left(), Top(), t, Height());
}
void Control::setHeight(double t) {
    Move(Left(), Top(), Width(), t);
}

bool Control::Enabled() const {
    return !w_->testAttribute(Qt::WA_ForceDisabled);
}

void Control::setEnabled(bool on) {
    if (Enabled() != on) w_->setEnabled(on);
}

void Control::setVisible(bool on) {
    visible_ = on;
    w_->setVisible(on);
}

void Control::setFont(const QString& family, double points, bool bold, bool italic, bool underline,
                      bool strike) {
    QFont f = WindowsFont(family, points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    if (w_->font() != f) w_->setFont(f);
}

namespace {

// The text role drawn on a background role.
QPalette::ColorRole TextRoleOn(QPalette::ColorRole back) {
    switch (back) {
    case QPalette::Base:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

// Greyed text of a disabled control, readable on silver and yellow.
const QColor kDisabledText(112, 112, 112);

void SetTextColor(QPalette& p, QPalette::ColorRole back, const QColor& c) {
    const QPalette::ColorRole text = TextRoleOn(back);
    p.setColor(QPalette::Active, text, c);
    p.setColor(QPalette::Inactive, text, c);
    p.setColor(QPalette::Disabled, text, kDisabledText);
    if (back == QPalette::Base) {
        // The hint text of an empty box, too.
        p.setColor(QPalette::Active, QPalette::PlaceholderText, kDisabledText);
        p.setColor(QPalette::Inactive, QPalette::PlaceholderText, kDisabledText);
    }
}

} // namespace

void Control::applyBackColor(QPalette::ColorRole role, std::int32_t rgb) {
    if (back_ && *back_ == rgb) return;
    const bool first = !back_;
    back_ = rgb;
    backRole_ = role;
    QPalette p = w_->palette();
    p.setColor(role, VbColor(rgb));
    if (first) SetTextColor(p, role, VbColor(fore_.value_or(0)));
    if (role == QPalette::Window) w_->setAutoFillBackground(true);
    w_->setPalette(p);
}

void Control::applyForeColor(std::int32_t rgb) {
    if (fore_ && *fore_ == rgb) return;
    fore_ = rgb;
    QPalette p = w_->palette();
    SetTextColor(p, backRole_, VbColor(rgb));
    w_->setPalette(p);
}

// ---- TextBox ---------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), Control(this) {
    setMouseTracking(true);
    setFrame(true);
    // The Windows platform's box keeps one pixel between its border and its text; Qt's keeps
    // two. The time boxes are laid out for the narrower margin.
    setTextMargins(-1, 0, -1, 0);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (Change) Change();
    });
}

void TextBox::setText(const QString& t) {
    QLineEdit::setText(t);
    setCursorPosition(0);
}

void TextBox::setMaxLength(int n) {
    maxLen_ = std::max(0, n);
}

int TextBox::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}
int TextBox::SelLength() const {
    return int(selectedText().size());
}
void TextBox::setSelStart(int n) {
    setCursorPosition(std::clamp(n, 0, int(text().size())));
}
void TextBox::setSelLength(int n) {
    const int start = SelStart();
    setSelection(start, std::clamp(n, 0, int(text().size()) - start));
}

void TextBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (EntersControl(this, e) && GotFocus) GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!LeaveWithValidate(this, e)) return;
    if (LostFocus && !SuppressGotFocus() && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason)
        LostFocus();
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste) && maxLen_ > 0) {
        const int room = maxLen_ - int(text().size() - selectedText().size());
        if (room > 0) insert(QApplication::clipboard()->text().left(room));
        return;
    }
    FilterKey(e, KeyPress, maxLen_, this, [this](QKeyEvent* k) { QLineEdit::keyPressEvent(k); });
}

void TextBox::mouseMoveEvent(QMouseEvent* e) {
    QLineEdit::mouseMoveEvent(e);
    FireMove(*this, e);
}

void TextBox::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    FireDown(*this, e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    FireClick(*this, this, e);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (DblClick) DblClick();
}

// ---- ComboBox --------------------------------------------------------------------------------

namespace {

// The drop-down button of the Windows platform's combo box is as wide as a scroll bar (16
// pixels) inside a 2-pixel border; Qt's own styles take a few pixels more. The windows lay their
// combo boxes out for the Windows text field, so the box takes its sizes from that.
class WindowsComboStyle : public QProxyStyle {
public:
    WindowsComboStyle() : QProxyStyle() {} // over the application's style, whatever it becomes
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override {
        if (cc == CC_ComboBox && (sc == SC_ComboBoxArrow || sc == SC_ComboBoxEditField)) {
            constexpr int border = 2, button = 16;
            const QRect r = opt->rect;
            if (r.width() > 2 * (border + button)) {
                if (sc == SC_ComboBoxArrow)
                    return QRect(r.right() - border - button + 1, r.top(), button + border, r.height());
                return QRect(r.left() + border, r.top() + border, r.width() - 2 * border - button,
                             r.height() - 2 * border);
            }
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }
};

QStyle* ComboStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new WindowsComboStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), Control(this) {
    setStyle(ComboStyle());
    setEditable(true);
    // One pixel between the field's border and its text, as in the text box.
    if (lineEdit()) lineEdit()->setTextMargins(-1, 0, -1, 0);
    setInsertPolicy(QComboBox::NoInsert);
    setMouseTracking(true);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (Change) Change();
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] {
        if (ItemClick) ItemClick();
    });
}

void ComboBox::setText(const QString& t) {
    setEditText(t);
}

void ComboBox::selectAllText() {
    if (lineEdit()) lineEdit()->selectAll();
}

void ComboBox::setBackColor(std::int32_t rgb) {
    applyBackColor(QPalette::Base, rgb);
    if (lineEdit()) {
        QPalette p = lineEdit()->palette();
        p.setColor(QPalette::Base, VbColor(rgb));
        lineEdit()->setPalette(p);
    }
}

void ComboBox::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    if (EntersControl(this, e) && GotFocus) GotFocus();
}

void ComboBox::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    LeaveWithValidate(this, e);
}

void ComboBox::keyPressEvent(QKeyEvent* e) {
    FilterKey(e, KeyPress, 0, lineEdit(), [this](QKeyEvent* k) { QComboBox::keyPressEvent(k); });
}

// ---- Label -----------------------------------------------------------------------------------

Label::Label(QWidget* parent, const QString& caption) : QLabel(caption, parent), Control(this) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void Label::setCaption(const QString& c) {
    if (text() == c) return;
    setText(c);
    if (autoSize_) {
        const QSize s = sizeHint();
        Move(Left(), Top(), PixelsToTwipsX(s.width()), PixelsToTwipsY(s.height()));
    }
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) {
        const QSize s = sizeHint();
        Move(Left(), Top(), PixelsToTwipsX(s.width()), PixelsToTwipsY(s.height()));
    }
}

void Label::mouseMoveEvent(QMouseEvent* e) {
    FireMove(*this, e);
}
void Label::mousePressEvent(QMouseEvent* e) {
    FireDown(*this, e);
}
void Label::mouseReleaseEvent(QMouseEvent* e) {
    FireClick(*this, this, e);
}
void Label::mouseDoubleClickEvent(QMouseEvent* e) {
    FireDown(*this, e);
    if (DblClick) DblClick();
}

// ---- Image -----------------------------------------------------------------------------------

Image::Image(QWidget* parent) : QLabel(parent), Control(this) {
    setMouseTracking(true);
    setAlignment(Qt::AlignCenter);
}

void Image::setPicture(const QPixmap& p) {
    picture_ = p;
    render();
}

void Image::setStretch(bool on) {
    stretch_ = on;
    render();
}

void Image::render() {
    if (picture_.isNull()) {
        clear();
        return;
    }
    setPixmap(stretch_ && !size().isEmpty()
                  ? picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  : picture_);
}

bool Image::LoadPicture(const QString& windowsPath, QString* error) {
    const QString host = winpath::toHost(windowsPath);
    if (!QFileInfo(host).isFile()) {
        if (error) *error = QStringLiteral("File not found");
        return false;
    }
    QImageReader reader(host);
    reader.setDecideFormatFromContent(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        if (error) *error = QStringLiteral("Invalid picture");
        return false;
    }
    setPicture(QPixmap::fromImage(img));
    return true;
}

void Image::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    render();
}

void Image::mouseMoveEvent(QMouseEvent* e) {
    FireMove(*this, e);
}
void Image::mousePressEvent(QMouseEvent* e) {
    FireDown(*this, e);
}
void Image::mouseReleaseEvent(QMouseEvent* e) {
    FireClick(*this, this, e);
}

// ---- Shape, Frame ----------------------------------------------------------------------------

Shape::Shape(QWidget* parent) : QFrame(parent), Control(this) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
}

Frame::Frame(QWidget* parent, const QString& caption) : QFrame(parent), Control(this), caption_(caption) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAutoFillBackground(true);
}

void Frame::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    p.drawText(QPoint(8, fontMetrics().ascent()), caption_);
}

// ---- Line ------------------------------------------------------------------------------------

Line::Line(QWidget* parent) : QWidget(parent), Control(this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    place();
}

QPoint Line::P1() const {
    return {TwipsToPixelsX(end_[0]), TwipsToPixelsY(end_[1])};
}

QPoint Line::P2() const {
    return {TwipsToPixelsX(end_[2]), TwipsToPixelsY(end_[3])};
}

void Line::setX1(double twips) {
    setEnds(twips, end_[1], end_[2], end_[3]);
}

void Line::setY1(double twips) {
    setEnds(end_[0], twips, end_[2], end_[3]);
}

void Line::setX2(double twips) {
    setEnds(end_[0], end_[1], twips, end_[3]);
}

void Line::setY2(double twips) {
    setEnds(end_[0], end_[1], end_[2], twips);
}

void Line::setEnds(double x1, double y1, double x2, double y2) {
    end_[0] = x1;
    end_[1] = y1;
    end_[2] = x2;
    end_[3] = y2;
    place();
}

void Line::setBorderColor(std::int32_t rgb) {
    if (rgb == color_) return;
    color_ = rgb;
    update();
}

void Line::setBorderWidth(int pixels) {
    pixels = std::max(1, pixels);
    if (pixels == penWidth_) return;
    penWidth_ = pixels;
    place();
}

// The widget covers both end points and half the pen around them.
void Line::place() {
    const QPoint a = P1(), b = P2();
    const int m = penWidth_ / 2 + 1;
    QWidget::setGeometry(QRect(QPoint(std::min(a.x(), b.x()) - m, std::min(a.y(), b.y()) - m),
                               QPoint(std::max(a.x(), b.x()) + m, std::max(a.y(), b.y()) + m)));
    update();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPoint a = P1() - pos(), b = P2() - pos();
    const QColor c = VbColor(color_);
    if (penWidth_ > 1) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(c, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(a, b);
        return;
    }
    // One pixel wide: every point from the first up to, not including, the last.
    const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int x = a.x(), y = a.y(), err = dx + dy;
    p.setPen(QPen(c, 0));
    while (x != b.x() || y != b.y()) {
        p.drawPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// ---- CheckBox, CommandButton -----------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent), Control(this) {
    setMouseTracking(true);
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Click) Click();
    });
}

void CheckBox::mouseMoveEvent(QMouseEvent* e) {
    QCheckBox::mouseMoveEvent(e);
    FireMove(*this, e);
}

CommandButton::CommandButton(QWidget* parent, const QString& caption)
    : QPushButton(caption, parent), Control(this) {
    setMouseTracking(true);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Click) Click();
    });
}

void CommandButton::setBackColor(std::int32_t rgb) {
    applyBackColor(QPalette::Button, rgb);
    if (fore_) return;
    // A colour button shows the colour picked, black as well: its caption is dark on a light
    // colour and light on a dark one, by the colour's brightness, so it can always be read.
    const QColor back = VbColor(rgb);
    const double luminance = 0.299 * back.red() + 0.587 * back.green() + 0.114 * back.blue();
    QPalette p = palette();
    SetTextColor(p, QPalette::Button, luminance < 128 ? QColor(Qt::white) : QColor(Qt::black));
    setPalette(p);
}

void CommandButton::mouseMoveEvent(QMouseEvent* e) {
    QPushButton::mouseMoveEvent(e);
    FireMove(*this, e);
}

void CommandButton::mousePressEvent(QMouseEvent* e) {
    // The focus came here first; when the box that had it refused to let it go, the button is
    // not pressed.
    if (refusedArrival == this) {
        refusedArrival = nullptr;
        e->accept();
        return;
    }
    QPushButton::mousePressEvent(e);
}

// ---- Timer, StatusBar, MenuItem --------------------------------------------------------------

Timer::Timer(QObject* parent, int intervalMs) : QTimer(parent) {
    setInterval(intervalMs);
    // A tick runs with nobody watching: a failure in it goes to the journal, never to a box
    // that would hold it up.
    connect(this, &QTimer::timeout, this, [this] {
        const NoBoxScope unattended;
        if (Tick) Tick();
    });
}

void Timer::setEnabled(bool on) {
    if (on == isActive()) return;
    if (on)
        start();
    else
        stop();
}

// The panels have fixed sizes: a new text then repaints its own panel and asks nothing of the
// bar's or the window's layout, which would otherwise be worked out again on every tick. A panel
// grows when a text no longer fits and is sized again when the bar's font changes; the last
// panel takes the rest of the bar's width. The panels fill their own background, so a new text
// repaints the panel alone, not the bar and the window under it as well.
StatusBar::StatusBar(QWidget* parent, int panels) : QStatusBar(parent), Control(this) {
    setSizeGripEnabled(true);
    for (int i = 0; i < panels; ++i) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        addWidget(l, i == panels - 1 ? 1 : 0);
        panels_.push_back(l);
        measured_.emplace_back();
        fitPanel(panels_.size() - 1, true);
    }
}

namespace {

// Texts of one shape differ only in their digits: "08:00:01" and "23:59:59".
bool SameShape(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(a[i].isDigit() && b[i].isDigit())) return false;
    return true;
}

// Every digit the same advance, and no kerning between two digits.
bool DigitsShareOneWidth(const QFontMetrics& fm) {
    const int w = fm.horizontalAdvance(QStringLiteral("00"));
    QString pair(2, QLatin1Char('0'));
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b) {
            pair[0] = QLatin1Char(a);
            pair[1] = QLatin1Char(b);
            if (fm.horizontalAdvance(pair) != w) return false;
        }
    return true;
}

} // namespace

void StatusBar::fitPanel(std::size_t k, bool shrink) {
    QLabel* l = panels_[k];
    const QFontMetrics fm(l->font());
    const QMargins m = l->contentsMargins();
    // Room for the label's own indent (half an "x" beside a frame) on both sides.
    const int chrome = m.left() + m.right() + 2 * l->margin() + fm.horizontalAdvance(QLatin1Char('x')) + 2;
    const int h = fm.height() + m.top() + m.bottom() + 2 * l->margin();
    if (l->minimumHeight() != h || l->maximumHeight() != h) l->setFixedHeight(h);
    Measured& was = measured_[k];
    if (was.font != l->font() || was.text.isNull()) was.digitsShareOneWidth = DigitsShareOneWidth(fm);
    was.text = l->text().isNull() ? QLatin1String("") : l->text();
    was.font = l->font();
    if (l == panels_.back()) {
        if (l->minimumWidth() != MinPanelWidth) l->setMinimumWidth(MinPanelWidth);
        return;
    }
    const int need = std::max(MinPanelWidth, fm.horizontalAdvance(l->text()) + chrome);
    if (need > l->minimumWidth() || (shrink && need != l->minimumWidth())) l->setFixedWidth(need);
}

void StatusBar::setPanelText(int i, const QString& t) {
    QLabel* l = Panel(i);
    if (l->text() == t) return;
    l->setText(t);
    // A text of the shape the panel was sized for, in a font whose digits all take one width,
    // takes that width again: the clock's new second needs no measuring.
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const Measured& was = measured_[k];
    if (was.digitsShareOneWidth && was.font == l->font() && SameShape(was.text, t)) return;
    fitPanel(k, false);
}

void StatusBar::setAutoPanel(int i, std::function<QString()> text) {
    auto_.emplace_back(i, std::move(text));
    if (!clock_) {
        clock_ = new QTimer(this);
        clock_->setSingleShot(true);
        connect(clock_, &QTimer::timeout, this, &StatusBar::refreshAutoPanels);
    }
    refreshAutoPanels();
}

void StatusBar::refreshAutoPanels() {
    const NoBoxScope unattended; // called from the status bar's clock
    for (const auto& [i, text] : auto_)
        setPanelText(i, text());
    // The date and clock panels change with the minute: wake up just after the next full
    // minute of the program's clock rather than every second. A clock set by hand shows at the
    // latest a minute later.
    if (clock_) {
        const int intoMinute = vx::clock().now().time().msecsSinceStartOfDay() % 60000;
        clock_->start(60000 - intoMinute + 20);
    }
}

void StatusBar::setBarFont(double points, bool bold) {
    QFont f = font();
    if (f.pointSizeF() == points && f.bold() == bold) return;
    f.setPointSizeF(points);
    f.setBold(bold);
    QStatusBar::setFont(f);
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        panels_[k]->setFont(f);
        fitPanel(k, true);
    }
}

namespace {
constexpr const char* kMenuItemProperty = "vxMenuItem";
} // namespace

MenuItem::MenuItem(QAction* a, const QString& name, int index) : a_(a), name_(name), index_(index) {
    a_->setObjectName(name);
    a_->setProperty(kMenuItemProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    QObject::connect(a_, &QAction::triggered, a_, [this] {
        if (Click) Click();
    });
}

MenuItem::~MenuItem() {
    // The action may outlive the item (the menu bar deletes it later).
    if (a_ && MenuItem::Of(a_) == this) a_->setProperty(kMenuItemProperty, QVariant());
}

MenuItem* MenuItem::Of(const QAction* a) {
    if (!a) return nullptr;
    const QVariant v = a->property(kMenuItemProperty);
    return v.isValid() ? reinterpret_cast<MenuItem*>(v.value<quintptr>()) : nullptr;
}

QString MenuItem::Caption() const {
    return a_->text();
}
void MenuItem::setCaption(const QString& c) {
    if (a_->text() != c) a_->setText(c);
}
bool MenuItem::Enabled() const {
    return a_->isEnabled();
}
void MenuItem::setEnabled(bool on) {
    if (a_->isEnabled() != on) a_->setEnabled(on);
}
bool MenuItem::Visible() const {
    return a_->isVisible();
}
void MenuItem::setVisible(bool on) {
    if (a_->isVisible() != on) a_->setVisible(on);
}
bool MenuItem::Checked() const {
    return a_->isChecked();
}
void MenuItem::setChecked(bool on) {
    if (on) a_->setCheckable(true);
    if (a_->isChecked() != on) a_->setChecked(on);
}

} // namespace vx
