#include "tcApWidget.h"
#include "tcPallFunc.h"
#include "tcSplash.h"
#include "shell/tcAppLook.h"
#include "fonts/tcBundledFonts.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
    // Pictures are large and short-lived (a skin's pictures while they are
    // read, a background made into runs). Left to itself the C library
    // raises its threshold for mapping large blocks past the largest block
    // freed, and every later picture then stays in the heap after use.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(dialogs);
    // The surface is painted with QPainter alone. Without this the X11
    // platform loads the system's OpenGL driver at start-up, which on a
    // machine with software rendering brings a whole compiler back end
    // (about 50 MB resident) that nothing uses. Set the variable to use GL.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The meters repaint small areas ten times a second. Through X shared
    // memory the toolkit waits for the X server before every paint (a round
    // trip that wakes two of our threads); sent with the request, those few
    // pixels cost this program a sixth less and the X server no more. Set
    // ZP90_X_SHM to keep shared memory.
    if (!qEnvironmentVariableIsSet("ZP90_X_SHM") && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    auto* app = new QApplication(argc, argv);
    // The toolkit switched the C library to the desktop's locale; numbers in
    // files, on the wire and in logs are always written the C way.
    std::setlocale(LC_NUMERIC, "C");
    // The console stays quiet unless "-v" asks for the diagnostic trace.
    install_print_hooks(wants_verbose_diagnostics(argc, argv));

    add_bundled_fonts();
    QApplication::setFont(QFont(bundled_font_family(), 9, QFont::Normal, false));
    QApplication::setStyle(make_app_style());
    // The dialogs' look until a skin is worn: the default skin's.
    apply_app_look(skin_look::fallback(QApplication::font()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/telmax_vee.png")));

    auto* splash_pixmap = new QPixmap(QStringLiteral(":/Resources/splash.bmp"));
    auto* splash = new tcSplash(*splash_pixmap);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    auto* window = new RK5Widget(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setup();

    window->show();
    window->centre_on_screen();
    splash->finish(window);
    delete splash;

    const int result = QApplication::exec();
    delete splash_pixmap;
    delete app;
    return result;
}
