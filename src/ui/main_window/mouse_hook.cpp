/*
 * Filters events at the application object while installed, so OnMouse gets presses, releases,
 * double clicks and moves ahead of their receiver; with OnMouse empty, and for other event types,
 * the event simply passes on.
 */
#include "ui/main_window/mouse_hook.h"

#include <QCoreApplication>
#include <QMouseEvent>

void TMouseHook::install() {
    if (installed_) return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void TMouseHook::remove() {
    if (!installed_) return;
    QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
}

bool TMouseHook::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (OnMouse) return OnMouse(watched, static_cast<QMouseEvent*>(event));
        return false;
    default: return false;
    }
}
