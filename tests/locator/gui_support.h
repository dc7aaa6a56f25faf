// Helpers of the device dialog tests: an event loop wait, a hook that acts
// on the next modal dialog of a type, and a scratch maps folder.
#pragma once

#include "common/qt_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <unistd.h>

// Runs the event loop until pred holds or timeout_ms passes.
inline bool wait_for(const std::function<bool()>& pred, int timeout_ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(1000);
    }
    return true;
}

// Calls act(dialog) once a modal dialog of type T is up (checked from the
// event loop of whatever runs it); gives up after a few seconds.
template <class T> void on_modal(std::function<void(T*)> act, int tries = 500) {
    QTimer::singleShot(10, [act, tries] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        if (tries > 0) on_modal<T>(act, tries - 1);
    });
}
