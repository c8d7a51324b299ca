// SPDX-License-Identifier: MIT
// The controls of the forms toolkit over Qt widgets, with the events the program's windows
// handle: Change (also when code sets the text), GotFocus, KeyPress that can replace or drop the
// key, MouseMove, MouseDown, Click, DblClick, and Validate with Cancel, which keeps the focus in
// the box when the focus is about to move to another control of the same window.
//
// Geometry is in twips relative to the control's container. Colours are RGB values with red in
// the low byte. Setting a colour or a caption to the value it already has costs next to nothing,
// so a window may rewrite every colour on every tick.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace vx {

class Form;

// VB colour (0x00BBGGRR) <-> QColor.
QColor VbColor(std::int32_t rgb);
std::int32_t ToVbColor(const QColor& c);

// Mouse buttons and shift keys as the MouseDown / MouseMove events pass them.
enum VbMouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
int VbButtons(Qt::MouseButtons b);
int VbShift(Qt::KeyboardModifiers m);

// What every control of a form has: a control name shared by all members of a control array,
// an index within it (-1 for a single control), a Tag, and twips geometry.
class Control {
public:
    explicit Control(QWidget* w) : w_(w) {}
    virtual ~Control() = default;

    QWidget* widget() const { return w_; }
    QString Name() const { return w_->objectName(); }
    int Index() const { return index_; }
    void setName(const QString& name, int index = -1);
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void Move(double left, double top, double width, double height);

    // The control's own Enabled setting (a control inside a disabled container keeps it).
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    QString ToolTipText() const { return w_->toolTip(); }
    void setToolTipText(const QString& t) { w_->setToolTip(t); }

    // Line controls report X1, Y1, X2, Y2 instead of Left, Top, Width, Height.
    virtual bool IsLine() const { return false; }

    // Finds the Control behind a widget, if it is one.
    static Control* Of(const QWidget* w);

    // Font helpers (points; weight 400 normal, 700 bold).
    void setFont(const QString& family, double points, bool bold = false, bool italic = false,
                 bool underline = false, bool strike = false);

protected:
    // Background colour through the palette, skipped when unchanged. The text colour is set
    // with it (black unless a fore colour was given), so a dark desktop palette never puts its
    // light text on the program's fixed light backgrounds.
    void applyBackColor(QPalette::ColorRole role, std::int32_t rgb);
    // The text colour of the control's background role, in the active and inactive states; a
    // disabled control keeps a grey that reads on the light backgrounds.
    void applyForeColor(std::int32_t rgb);
    std::optional<std::int32_t> back_;
    std::optional<std::int32_t> fore_;
    QPalette::ColorRole backRole_ = QPalette::Window;

private:
    QWidget* w_;
    int index_ = -1;
    QString tag_;
    bool visible_ = true;
    double geom_[4] = {0, 0, 0, 0};
    bool geomSet_ = false;
    friend class ControlGeometry;
};

// The control's own names win over the widget's of the same name.
#define VX_CONTROL_MEMBERS                                                                                   \
    using Control::setEnabled;                                                                               \
    using Control::setVisible;                                                                               \
    using Control::setFont;                                                                                  \
    using Control::Move;

// Mouse events shared by several controls.
struct MouseEvents {
    std::function<void(int button, int shift, double x, double y)> MouseMove;
    std::function<void(int button, int shift, double x, double y)> MouseDown;
    std::function<void()> Click;
    std::function<void()> DblClick;
};

class TextBox : public QLineEdit, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit TextBox(QWidget* parent);

    QString Text() const { return text(); }
    // Text set by code is shown from its beginning (the cursor goes to the start), as the
    // Windows platform's text box does: a box too narrow for its text shows the start.
    void setText(const QString& t);
    int MaxLength() const { return maxLen_; }
    // 0 means no limit.
    void setMaxLength(int n);
    int SelStart() const;
    int SelLength() const;
    void setSelStart(int n);
    void setSelLength(int n);
    std::int32_t BackColor() const { return back_.value_or(0xFFFFFF); }
    void setBackColor(std::int32_t rgb) { applyBackColor(QPalette::Base, rgb); }

    std::function<void()> Change;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    // The typed character code; set it to another code to replace the key, to 0 to drop it.
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(bool& cancel)> Validate;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int maxLen_ = 0;
};

// An editable combo box: its text behaves like a text box, its list only suggests.
class ComboBox : public QComboBox, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit ComboBox(QWidget* parent);

    QString Text() const { return currentText(); }
    void setText(const QString& t);
    void AddItem(const QString& item) { addItem(item); }
    void Clear() { clear(); }
    int ListCount() const { return count(); }
    QString List(int i) const { return itemText(i); }
    void selectAllText();
    std::int32_t BackColor() const { return back_.value_or(0xFFFFFF); }
    void setBackColor(std::int32_t rgb);

    std::function<void()> Change;
    std::function<void()> ItemClick; // an item of the list was chosen
    std::function<void()> GotFocus;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(bool& cancel)> Validate;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class Label : public QLabel, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit Label(QWidget* parent, const QString& caption = QString());

    QString Caption() const { return text(); }
    void setCaption(const QString& c);
    std::int32_t BackColor() const { return back_.value_or(0xC0C0C0); }
    void setBackColor(std::int32_t rgb) { applyBackColor(QPalette::Window, rgb); }
    std::int32_t ForeColor() const { return fore_.value_or(0); }
    void setForeColor(std::int32_t rgb) { applyForeColor(rgb); }
    // The label grows or shrinks to fit its caption.
    void setAutoSize(bool on);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool autoSize_ = false;
};

// A picture box / image control; the picture is stretched to the control when Stretch is set.
class Image : public QLabel, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit Image(QWidget* parent);
    void setPicture(const QPixmap& p);
    QPixmap Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }
    void setStretch(bool on);
    // Loads a .ico, .bmp, .jpg or .gif file given as a Windows path; false (and the picture
    // unchanged) when the file is missing or no picture. error receives why.
    bool LoadPicture(const QString& windowsPath, QString* error = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void render();
    QPixmap picture_;
    bool stretch_ = true;
};

// A rectangle shape: a filled box with a border.
class Shape : public QFrame, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit Shape(QWidget* parent);
    std::int32_t BackColor() const { return back_.value_or(0); }
    void setBackColor(std::int32_t rgb) { applyBackColor(QPalette::Window, rgb); }
    void setFillColor(std::int32_t rgb) { setBackColor(rgb); }
};

class Frame : public QFrame, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit Frame(QWidget* parent, const QString& caption = QString());
    std::int32_t BackColor() const { return back_.value_or(0xC0C0C0); }
    void setBackColor(std::int32_t rgb) { applyBackColor(QPalette::Window, rgb); }
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
};

// A line from (X1, Y1) to (X2, Y2), in twips within its container, drawn as the Windows toolkit
// draws a line control: a solid pen BorderWidth pixels wide in BorderColor (black and 1 at
// first). A one-pixel line leaves out its last point, as the system's line drawing does; a wider
// pen has round ends. A line takes no mouse input and no focus. It is placed by its end points
// only: its widget just covers them.
class Line : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setEnabled;
    using Control::setVisible;
    explicit Line(QWidget* parent);
    bool IsLine() const override { return true; }

    double X1() const { return end_[0]; }
    double Y1() const { return end_[1]; }
    double X2() const { return end_[2]; }
    double Y2() const { return end_[3]; }
    void setX1(double twips);
    void setY1(double twips);
    void setX2(double twips);
    void setY2(double twips);
    void setEnds(double x1, double y1, double x2, double y2);

    std::int32_t BorderColor() const { return color_; }
    void setBorderColor(std::int32_t rgb);
    int BorderWidth() const { return penWidth_; }
    void setBorderWidth(int pixels);

    // The end points in pixels of the container.
    QPoint P1() const;
    QPoint P2() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void place();
    double end_[4] = {0, 0, 0, 0};
    std::int32_t color_ = 0;
    int penWidth_ = 1;
};

// A check box whose Click runs whenever its value changes, by the user or by code.
class CheckBox : public QCheckBox, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit CheckBox(QWidget* parent, const QString& caption = QString());
    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int v) { setChecked(v != 0); }
    std::int32_t BackColor() const { return back_.value_or(0xC0C0C0); }
    void setBackColor(std::int32_t rgb) { applyBackColor(QPalette::Window, rgb); }

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
};

class CommandButton : public QPushButton, public Control, public MouseEvents {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    explicit CommandButton(QWidget* parent, const QString& caption = QString());
    std::int32_t BackColor() const { return back_.value_or(0xC0C0C0); }
    // A graphical button shows its back colour.
    void setBackColor(std::int32_t rgb);
    void setDefault(bool on) {
        QPushButton::setDefault(on);
        setAutoDefault(on);
    }
    // Escape presses a cancel button.
    void setCancel(bool on) { cancel_ = on; }
    bool IsCancel() const { return cancel_; }

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool cancel_ = false;
};

// A timer control: only its Enabled state and interval are ever changed.
class Timer : public QTimer {
    Q_OBJECT
public:
    explicit Timer(QObject* parent, int intervalMs);
    bool Enabled() const { return isActive(); }
    void setEnabled(bool on);
    std::function<void()> Tick;
};

// A status bar of panels.
class StatusBar : public QStatusBar, public Control {
    Q_OBJECT
public:
    VX_CONTROL_MEMBERS
    StatusBar(QWidget* parent, int panels);
    // Panels are numbered from 1.
    QLabel* Panel(int i) const { return panels_.at(static_cast<std::size_t>(i - 1)); }
    void setPanelText(int i, const QString& t);
    QString PanelText(int i) const { return Panel(i)->text(); }
    // The font of the whole bar, every panel included.
    void setBarFont(double points, bool bold);
    // A panel that keeps itself current, as the date and clock panels do: its text is asked for
    // just after every full minute of the program's clock (and at once).
    void setAutoPanel(int i, std::function<QString()> text);
    // Brings the self-updating panels up to date now.
    void refreshAutoPanels();

private:
    static constexpr int MinPanelWidth = 40;
    void fitPanel(std::size_t k, bool shrink);
    std::vector<QLabel*> panels_;
    // What each panel's width was last worked out for.
    struct Measured {
        QString text;
        QFont font;
        bool digitsShareOneWidth = false;
    };
    std::vector<Measured> measured_;
    std::vector<std::pair<int, std::function<QString()>>> auto_;
    QTimer* clock_ = nullptr;
};

// A menu item over a QAction: Caption (with "&" access keys), Enabled, Visible, Checked.
class MenuItem {
public:
    MenuItem(QAction* a, const QString& name, int index = -1);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    // The item over an action, or null.
    static MenuItem* Of(const QAction* a);
    QAction* action() const { return a_; }
    QString Name() const { return name_; }
    int Index() const { return index_; }
    QString Caption() const;
    void setCaption(const QString& c);
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    bool Checked() const;
    void setChecked(bool on);
    std::function<void()> Click;

private:
    QAction* a_;
    QString name_;
    int index_;
};

// Runs a control's Validate when the focus is about to move to another control of the same
// window; returns false when it cancelled (the focus then stays). Exposed for tests.
bool RunValidate(QWidget* leaving, QWidget* arriving);

// The control of the window that has the focus, or null.
Control* ActiveControl(const QWidget* window);

// Sends one Tab keystroke to the window of w, so the focus moves on to the next control (after
// the running handler returns).
void SendTab(QWidget* w);

} // namespace vx
