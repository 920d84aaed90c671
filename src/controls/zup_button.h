#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "controls/picture.h"

// An image button drawn from a horizontal strip of four equal looks: normal, hover, pressed,
// disabled. With Ani set it fades between the normal and hover looks as the mouse enters and
// leaves. What the button shows lives in its own canvas; handlers draw into it directly, while
// any repaint the window system asks for shows the normal (or disabled) look again.
class TZUPButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Ani READ Ani WRITE setAni)
    Q_PROPERTY(QString MYText READ MYText WRITE setMYText)
    Q_PROPERTY(QColor MYTextColor READ MYTextColor WRITE setMYTextColor)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)

public:
    static constexpr int FadeIntervalMs = 10;
    static constexpr int FadeStep = 10;

    explicit TZUPButton(QWidget* parent = nullptr);

    const TPicture& Picture() const { return picture_; }
    // Takes a copy; a non-empty picture sizes the button to one look and turns Ani on.
    void setPicture(const TPicture& picture);
    // How a window's stored design is read back: size and Ani stay as they are.
    void loadStoredPicture(const TPicture& picture);
    // The picture's bitmap to paint into (call update() afterwards). An empty picture first
    // becomes a bitmap of the button's size; any other graphic throws EInvalidOperation.
    QImage& pictureCanvas();

    bool Ani() const { return ani_; }
    void setAni(bool ani) { ani_ = ani; }
    QString MYText() const { return myText_; }
    void setMYText(const QString& text);
    QColor MYTextColor() const { return myTextColor_; }
    void setMYTextColor(const QColor& color);
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool show) { showHint_ = show; }

    // Width of one look: a quarter of the strip, rounded down.
    int frameWidth() const { return picture_.width() / 4; }

    // One step of the fade; the timer calls it every 10 ms while a fade runs.
    void FadeTimerTick();

    int fadeLevel() const { return level_; }
    bool fadingIn() const { return fadingIn_; }
    bool fadingOut() const { return fadingOut_; }
    bool fadeTimerActive() const { return timer_.isActive(); }
    // What the button shows now.
    const QImage& canvas() const { return canvas_; }

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paintLook();
    void copyFrame(int frame);
    void drawCaption();
    void showCanvas();
    void invalidateLook();
    void startFade(bool in);
    void stopFade();

    TPicture picture_;
    QImage pictureImage_; // picture_ as pixels, refreshed when the picture changes
    QImage canvas_;
    QImage work1_;
    QImage work2_;
    QTimer timer_;
    int level_ = 0;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    bool ani_ = false;
    bool showHint_ = true;
    bool canvasDrawn_ = false; // the pending paint shows what a handler drew
    bool pressedInside_ = false;
    QString myText_;
    QColor myTextColor_ = Qt::black;
};
