// SPDX-License-Identifier: MIT
// The forms toolkit over Qt: a Form is a top-level window with a Name, twips geometry, a window
// state and a border style, the events Initialize, Load, Resize, QueryUnload and Unload, and
// modeless or modal Show. Loaded forms are kept in load order, as the program's windows walk
// that list when they close.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <optional>
#include <vector>

class QEventLoop;

namespace vx {

// Window states and border styles as the forms keep them.
enum FormWindowState : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
enum FormBorderStyle : int {
    vbBSNone = 0,
    vbFixedSingle = 1,
    vbSizable = 2,
    vbFixedDouble = 3,
    vbFixedToolWindow = 4,
    vbSizableToolWindow = 5
};
enum FormShowMode : int { vbModeless = 0, vbModal = 1 };
// Why a form is asked to unload.
enum FormUnloadMode : int { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };

// Twips <-> pixels on the primary screen; pixels are held to the range of an int.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

class Form : public QMainWindow {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    QString Name() const { return name_; }

    // Outer position and size in twips. Setting a value that does not fit 32-bit twips raises
    // VbError 6 (Overflow), a width or height of 0 or below VbError 380 (Invalid property value);
    // the window then stays as it was.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void Move(double left, double top, double width, double height);
    // Inner (client) size in twips: the area below the menu bar where the controls stand.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Sets the size of the client area.
    void setClientSizeTwips(double width, double height);

    int WindowState() const;
    void setWindowStateVb(int state);
    int BorderStyle() const { return borderStyle_; }
    // True while the window is being put right for the frame the window manager gave it when it
    // was first shown: a resize then belongs to the showing, not to the user.
    bool FrameSettling() const { return settling_; }
    void setBorderStyle(int style);

    // The area the controls are placed on, in pixels from its top-left corner.
    QWidget* client() const { return client_; }

    // Runs Initialize and Load when they have not run yet, and adds the form to the loaded forms.
    void LoadForm();
    bool IsLoaded() const { return loaded_; }
    // Shows the form; a modal Show returns when the form is hidden or unloaded.
    void Show(int mode = vbModeless, QWidget* owner = nullptr);
    void HideForm();
    // QueryUnload, then Unload; false when either cancelled. The form is deleted later.
    bool Unload(int mode = vbFormCode);

    // Loaded forms, earliest first.
    static const std::vector<Form*>& Forms();
    static Form* FindForm(const QString& name);
    // Forgets the frames seen on shown windows, as a new start of the program knows none.
    static void ForgetFrames();

protected:
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(bool& /*cancel*/, int /*unloadMode*/) {}
    virtual void Form_Unload(bool& /*cancel*/) {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void applyBorder();
    void endModal();
    // The window system's frame around the window: the one it has when it is shown with a frame,
    // else the one the last shown window of its kind had (none is known before the first).
    QMargins frame() const;
    QMargins shownFrame() const;
    int frameKind() const;
    QRect outerPixels() const;
    void setOuterPixels(const QRect& outer, bool position, bool size);
    // Puts right what was set from a guessed frame once the real frame is known.
    void settleFrame();

    // The outer position and size asked for while the real frame was not known yet, and the
    // frame they were turned into inner geometry with.
    std::optional<QPoint> pendingPos_;
    std::optional<QSize> pendingSize_;
    QMargins assumedFrame_;
    bool settling_ = false;

    QString name_;
    QWidget* client_;
    int borderStyle_ = vbSizable;
    bool initialized_ = false;
    bool loaded_ = false;
    bool unloading_ = false;
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace vx
