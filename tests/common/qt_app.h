// Gives widget tests one QApplication for the whole test program. Tests run
// with QT_QPA_PLATFORM=offscreen (set by CTest and by this helper).
//
// The application is destroyed when the test run ends, before main()
// returns: a QApplication left to static destruction would run its clean-up
// routines after Qt's own global caches (made later, so destroyed earlier)
// are gone. Under a real X display the icon theme cache is one of them, and
// the program crashed on exit.
#pragma once

#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

namespace zp90_test_detail {

class tcQtAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete QCoreApplication::instance(); // ours: made by zp90_test_app()
    }
};

} // namespace zp90_test_detail

inline QApplication* zp90_test_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zp90-tests";
    static char* argv[] = {name, nullptr};
    static bool registered = false;
    if (!registered) {
        // Google Test owns the environment; its TearDown runs once the
        // tests are over (and after each round of --gtest_repeat).
        ::testing::AddGlobalTestEnvironment(new zp90_test_detail::tcQtAppEnvironment);
        registered = true;
    }
    return new QApplication(argc, argv);
}
