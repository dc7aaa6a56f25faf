// Gives widget tests one QApplication for the whole test program. Tests run
// with QT_QPA_PLATFORM=offscreen (set by CTest and by this helper).
#pragma once

#include <QApplication>
#include <cstdlib>

inline QApplication* zp90_test_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zp90-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return &app;
}
