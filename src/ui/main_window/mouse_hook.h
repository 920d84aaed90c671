#pragma once

#include <QObject>
#include <functional>

class QMouseEvent;

// The main window's mouse hook: sees the mouse events of every window of the program before
// they are delivered. What it does with them belongs to the range markers.
class TMouseHook : public QObject {
    Q_OBJECT
public:
    // Returns true to swallow the event.
    std::function<bool(QObject* receiver, QMouseEvent* event)> OnMouse;

    void install();
    void remove();
    bool installed() const { return installed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool installed_ = false;
};
