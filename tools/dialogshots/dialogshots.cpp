// dialogshots: a picture of every dialog of the application, taken from
// the running program. It starts an in-process simulator on loopback that
// asks for a login password, sets the main window up against it exactly as
// the program does (the skin comes from the INI file in $HOME), answers
// the refused login, waits for the mirror and then opens each dialog
// through the window's own menu actions, grabbing each one once it has
// settled and closing it with Cancel (nothing is ever changed on the
// processor). Dialogs that the program opens from deeper inside (the
// network units, the firmware progress) are made the same way the program
// makes them.
//
// Usage: dialogshots --out FOLDER --suffix NAME [--bind 127.x.y.z]
// Run it from the folder that holds gp_skins/ (build/ci/gui/shell).
#include "dialogs/CPresetsDlg.h"
#include "dialogs/tcApLocatorManageDlg.h"
#include "dialogs/tcFileDownloader.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcNICSelectDlg.h"
#include "dialogs/tcPasswordField.h"
#include "dialogs/tcPasswordKeybdDlg.h"
#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "dialogs/tcReportPrinter.h"
#include "appcore/tcApLocatorClient.h"
#include "fonts/tcBundledFonts.h"
#include "presets/tcPresetReport.h"
#include "shell/tcAccessActions.h"
#include "shell/tcAppLook.h"
#include "shell/tcApWidget.h"
#include "shell/tcMaintenanceActions.h"
#include "shell/tcPresetActions.h"
#include "sim/tcSimServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char* PASSWORD = "studio";

bool wait_for(const std::function<bool()>& pred, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(2000);
    }
    return true;
}

void settle(int ms) {
    wait_for([] { return false; }, ms);
}

// Cancels what a shot opened: Escape's answer for dialogs and message
// boxes, hiding for menus.
void dismiss(QWidget* w) {
    if (!w) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (QAbstractButton* b = box->escapeButton())
            b->click();
        else
            box->reject();
    } else if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
    } else {
        w->hide();
    }
}

class tcShooter {
public:
    using tfThen = std::function<void(QWidget*)>;

    tcShooter(QString out, QString suffix) : m_out(std::move(out)), m_suffix(std::move(suffix)) {}

    void save(QWidget* w, const QString& name) {
        const QString path = QDir(m_out).filePath(name + QLatin1Char('-') + m_suffix + QStringLiteral(".png"));
        // Quality 0: the PNG writer's strongest compression.
        if (w->grab().toImage().convertToFormat(QImage::Format_RGB888).save(path, "PNG", 0)) {
            std::printf("saved %s\n", path.toLocal8Bit().constData());
            std::fflush(stdout);
        } else {
            fail(name, "could not be saved");
        }
    }

    // Runs `trigger`; the first top-level window it brings up is shot as
    // NAME once it has settled and then handed to `then` (by default it is
    // cancelled). `trigger` may block in the window's own event loop.
    void shoot(const QString& name, const std::function<void()>& trigger, const tfThen& then = {},
               int settle_ms = 400) {
        struct tsState {
            QPointer<QWidget> found;
            QElapsedTimer since, started;
            bool done = false;
        };
        auto state = std::make_shared<tsState>();
        state->started.start();
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [this, poll, state, before, name, then, settle_ms] {
            if (!state->found) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && !before.contains(w) &&
                        (qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w))) {
                        state->found = w;
                        state->since.start();
                        break;
                    }
                // Nothing new: give up, and cancel whatever modal window
                // holds the trigger.
                if (!state->found && state->started.elapsed() > 20000) {
                    poll->stop();
                    poll->deleteLater();
                    state->done = true;
                    fail(name, "did not open");
                    dismiss(QApplication::activeModalWidget());
                }
                return;
            }
            if (state->since.elapsed() < settle_ms) return;
            poll->stop();
            poll->deleteLater();
            state->done = true;
            save(state->found, name);
            if (then)
                then(state->found);
            else
                dismiss(state->found);
        });
        poll->start();
        trigger();
        wait_for([state] { return state->done; }, 30000);
        settle(50);
    }

    void fail(const QString& name, const char* why) {
        std::fprintf(stderr, "dialogshots: %s %s\n", name.toLocal8Bit().constData(), why);
        ++m_failures;
    }
    int failures() const { return m_failures; }

private:
    QString m_out, m_suffix;
    int m_failures = 0;
};

template <typename T> T* child(QWidget* w) { return w ? w->findChild<T*>() : nullptr; }

QPushButton* button(QWidget* w, const QString& text) {
    if (!w) return nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The preset library and everything opened from it.
void library_shots(tcShooter& shots, RK5Widget& window) {
    shots.shoot(
        "preset-library", [&] { window.preset_actions()->slot_pset_library(); },
        [&](QWidget* w) {
            auto* lib = qobject_cast<CPresetsDlg*>(w);
            if (!lib) return dismiss(w);
            // Two processor presets in use, picked as a user would.
            QTreeWidget* arc = lib->arc();
            int picked = 0;
            for (int i = 0; i < arc->topLevelItemCount() && picked < 2; ++i) {
                QTreeWidgetItem* item = arc->topLevelItem(i);
                if (item->text(1).trimmed().isEmpty()) continue;
                item->setSelected(true);
                ++picked;
            }
            shots.shoot("preset-difference", [lib] { lib->slot_view_diff(); });
            arc->clearSelection();
            for (int i = 0; i < arc->topLevelItemCount(); ++i)
                if (!arc->topLevelItem(i)->text(1).trimmed().isEmpty()) {
                    arc->topLevelItem(i)->setSelected(true);
                    break;
                }
            shots.shoot("preset-view", [lib] { lib->slot_view_settings(); });
            shots.shoot("print", [lib] { lib->slot_print(); });
            shots.shoot("sg-flags", [lib] { lib->slot_sg_flag_view(); });
            shots.shoot("new-folder", [lib] { lib->slot_folder_new(); });
            shots.shoot("library-save", [lib] { lib->slot_arc_save(); });
            shots.shoot("library-menu",
                        [lib, arc] { lib->show_pane_menu(lib->arc(), arc->mapToGlobal(QPoint(40, 40))); });
            lib->reject();
        },
        1200);
}

// What the printer draws for a preset report, in the toolkit's preview.
void print_preview_shot(tcShooter& shots, RK5Widget& window) {
    const SETTINGS* live = window.model()->live().settings(window.model()->live().current_slot());
    if (!live) return shots.fail("print-preview", "has no live settings");
    const std::vector<std::string> report = print_report_lines(*live, &window.model()->globals(), true);
    QStringList lines;
    for (const std::string& l : report) lines << QString::fromStdString(l);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, &window);
    preview.resize(760, 620);
    const tcReportPrinter report_printer(QString::fromLatin1(REPORT_PRODUCT_TITLE), window.running_preset());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* p) { report_printer.print(*p, lines); });
    shots.shoot("print-preview", [&] { preview.exec(); });
}

// The application's menus, opened where a right-click would open them.
void menu_shots(tcShooter& shots, RK5Widget& window) {
    QMenu* menu = window.main_menu();
    const QPoint at = window.mapToGlobal(QPoint(80, 80));
    shots.shoot("context-menu", [&] { menu->popup(at); });
    for (QAction* a : menu->actions()) {
        if (!a->menu()) continue;
        const QString name = QStringLiteral("menu-") + a->text().toLower().remove('&').replace('?', "help");
        shots.shoot(name, [&] { a->menu()->popup(at); });
    }
}

int run(const QString& out, const QString& suffix, const QString& bind) {
    zp90sim::tsSimOptions o;
    o.bind_address = bind.toStdString();
    o.locator_port = -1;
    o.password = PASSWORD;
    o.log = [](const std::string&) {};
    zp90sim::tcSimServer sim(o);
    if (sim.start() != 0) {
        std::fprintf(stderr, "dialogshots: the simulator did not start on %s\n", bind.toLocal8Bit().constData());
        return 1;
    }
    tcShooter shots(out, suffix);
    RK5Widget window;
    window.set_device_port(sim.tcp_port());
    window.set_meter_base_port(0);

    // The processor refuses the first login: the password prompt names it.
    shots.shoot(
        "login-password",
        [&] {
            if (window.setup_with({"zp90pro", "-devname", "Studio A", "-devip", bind}) != 0) return;
            window.show();
        },
        [](QWidget* w) {
            if (auto* field = child<tcPasswordField>(w)) field->edit()->setText(QLatin1String(PASSWORD));
            if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->accept();
        },
        600);
    if (!wait_for([&] { return window.surface_live(); }, 30000)) {
        std::fprintf(stderr, "dialogshots: the window did not mirror the simulator\n");
        return 1;
    }
    settle(1500); // versions, MAC address and preset names arrive after the mirror

    shots.shoot("about", [&] { window.slot_about(); });
    shots.shoot(
        "user-guide", [&] { window.slot_user_guide(); }, [](QWidget* w) { w->close(); });
    shots.shoot("file-paths", [&] { window.slot_show_folder_paths(); });
    shots.shoot("choose-skin", [&] { window.slot_choose_skin(); });
    shots.shoot(
        "devices", [&] { window.slot_device_dlg(); },
        [&](QWidget* w) {
            if (QPushButton* add = button(w, QStringLiteral("Add...")))
                shots.shoot("device-add", [add] { add->click(); });
            dismiss(w);
        });
    {
        IddTlnkLocator::tsLocatorOptions lo;
        lo.dest_address = bind.toStdString();
        lo.dest_port = 9; // nothing listens: the list stays as the window knows it
        tcApLocatorClient locator(lo);
        tcApLocatorManageDlg manage(locator, tcApLocatorManageDlg::tsNicAccess{}, &window);
        shots.shoot("network-units", [&] { manage.exec(); });
    }
    {
        tcNICSelectDlg nic(&window);
        shots.shoot("network-interfaces", [&] { nic.exec(); });
    }

    shots.shoot("take-preset", [&] { window.preset_actions()->slot_pset_take(); });
    shots.shoot("save-preset", [&] { window.preset_actions()->slot_pset_save(); });
    library_shots(shots, window);
    print_preview_shot(shots, window);

    // Maintenance: a file that is no firmware is refused with a message
    // box; the update's progress dialog as it opens.
    QTemporaryDir tmp;
    const QString not_firmware = tmp.filePath(QStringLiteral("notes.zp90"));
    {
        QFile f(not_firmware);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(600, 'x'));
    }
    window.maintenance()->set_file_chooser([not_firmware] { return not_firmware; });
    shots.shoot("firmware-refused", [&] { window.maintenance()->slot_swup_dlg(); });
    {
        static const uint8_t image[4096] = {};
        tsDownloadSettings d;
        d.from_file = false;
        d.buffer = image;
        d.buffer_size = sizeof image;
        d.device = QStringLiteral("ZP90");
        d.send_block = [](uint16_t, uint16_t, uint16_t, const uint8_t*) { return 0; };
        tcFileDownloader firmware(&window, d);
        shots.shoot("firmware-update", [&] { firmware.exec(); });
    }
    shots.shoot("reboot", [&] { window.maintenance()->slot_reboot_dlg(); });
    shots.shoot("version", [&] { window.maintenance()->slot_version_dlg(); });
    shots.shoot("install-factory-presets", [&] { window.slot_install_factory_presets(); });

    // Access.
    shots.shoot("change-login-password", [&] { window.access_actions()->slot_password_dlg(); });
    shots.shoot("access-code", [&] { window.access_actions()->slot_gui_access(); });
    shots.shoot("lock-code", [&] { window.access_actions()->slot_gui_lock(); });
    shots.shoot("front-panel-password", [&] { window.access_actions()->slot_fppasswd_dlg(); });
    {
        tcGuiLockCheckDlg unlock(&window, QStringLiteral("Restricted Access Code Required"));
        shots.shoot("unlock-code", [&] { unlock.exec(); });
    }
    {
        tcPasswordKeybdDlg keyboard(&window, QStringLiteral("Keyboard"), QString(), 0, false);
        shots.shoot("keyboard", [&] { keyboard.exec(); });
    }

    menu_shots(shots, window);
    window.hide();
    sim.stop();
    return shots.failures() ? 2 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(dialogs);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QString out = QStringLiteral("."), suffix = QStringLiteral("dark"), bind = QStringLiteral("127.0.0.93");
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--out")
            out = args[i + 1];
        else if (args[i] == "--suffix")
            suffix = args[i + 1];
        else if (args[i] == "--bind")
            bind = args[i + 1];
    }
    if (!bind.startsWith(QLatin1String("127."))) {
        std::fprintf(stderr, "dialogshots: --bind must be a loopback address\n");
        return 1;
    }
    QDir().mkpath(out);
    // The program's own start-up look.
    add_bundled_fonts();
    QApplication::setFont(QFont(bundled_font_family(), 9, QFont::Normal, false));
    QApplication::setStyle(make_app_style());
    apply_app_look(skin_look::fallback(QApplication::font()));
    return run(out, suffix, bind);
}
