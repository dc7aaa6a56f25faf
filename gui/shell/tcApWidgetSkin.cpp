// The skinned main window (RK5Widget): loading and choosing its skin, and
// showing parameter changes, meters and status lines on the loaded bench.
#include "shell/tcApWidget.h"

#include "dialogs/tcSkinDlg.h"
#include "shell/tcAppLook.h"
#include "link/tcMeterRecord.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcControlGroupSystem.h"
#include "screens/tcRK5Bench.h"
#include "model/tcParamIds.h"
#include "shell/tcAccessActions.h"
#include "shell/tcPresetActions.h"
#include "link/tcMeterIface.h"
#include "os/tcPrint.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

template <class T> T* skin_object(tcBench* bench, const char* name) {
    return bench ? bench->find_as<T>(name) : nullptr;
}

} // namespace

RK5Widget::RK5Widget(QWidget* parent) : tcApWidget(parent) {}

// RK5Widget is the most derived window, so its destructor is the one that stops the threads before
// either class's members go.
RK5Widget::~RK5Widget() { shut_down(); }

// A failing base set-up returns its code without touching skins; a window left without any skin
// still counts as success.
int RK5Widget::setup_with(const QStringList& args) {
    const int result = tcApWidget::setup_with(args);
    if (result != 0) return result;
    if (!load_fallback_skin(m_config->skin_name(), m_config->skin_file()))
        os_print("no skin could be loaded; the window runs without one\n");
    return 0;
}

bool RK5Widget::load_fallback_skin(const QString& name, bool packed) {
    // "default" is shipped as a folder, so a packed "default" that is
    // missing ends in the folder; when no package of that name is there at
    // all, the folder is the first and only place looked at, and nothing is
    // logged as a failed attempt.
    const QString def = QStringLiteral("default");
    if (packed && name == def && m_config &&
        !QFileInfo(QDir(m_config->skins_folder()).filePath(def + QStringLiteral(".skin"))).exists())
        packed = false;
    // Tries stop at the first success, and the conditions skip repeats. For example, "blue" packed
    // tries blue, then default packed, then the default folder; "default" as a folder tries the
    // folder, then default packed; "default" packed tries the package, then the folder.
    return load_skin(name, packed) == 0 || ((name != def || !packed) && load_skin(def, true) == 0) ||
           ((name != def || packed) && load_skin(def, false) == 0);
}

int RK5Widget::load_skin(const QString& name, bool packed) {
    if (!m_config) return -1;
    // An empty folder means the skin source could not provide the skin, and its error becomes the
    // reason shown later.
    const QString folder = m_skin_source.prepare(m_config->skins_folder(), m_config->data_folder(), name, packed);
    if (folder.isEmpty()) {
        m_skin_error = m_skin_source.error();
        os_print("skin \"%s\" could not be loaded: %s\n", qUtf8Printable(name), qUtf8Printable(m_skin_error));
        return -1;
    }
    // The new bench is built off to the side, so a failure below leaves the worn bench, the worn
    // name and the folder as they were.
    auto bench = std::make_unique<tcRK5Bench>(QDir::toNativeSeparators(folder).toStdString());
    bench->set_context(m_model.get(), m_config.get());
    bench->set_main_widget(this);
    const QPointF scale = m_config->skin_scale();
    bench->set_scale(scale.x(), scale.y());
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("skin.xml"))).isFile() || bench->create_controls() != 0) {
        m_skin_error = QStringLiteral("No readable skin.xml in \"%1\"").arg(name);
        os_print("skin \"%s\" could not be loaded from %s\n", qUtf8Printable(name), qUtf8Printable(folder));
        // Releases what prepare set up for this attempt, since the bench that would have used it
        // is dropped.
        m_skin_source.release();
        return -1;
    }
    // The worn name and folder change only after the controls were created, which is what lets
    // slot_choose_skin fall back to them.
    m_skin_folder = folder;
    m_worn_name = name;
    m_worn_packed = packed;
    // The raw pointer is kept before the move, because set_bench takes the owning pointer.
    tcRK5Bench* rk5 = bench.get();
    set_bench(std::move(bench));
    rk5->fit_window();
    // A user edit marks the running preset as changed here, unless the
    // factory asked presets to stay untouched.
    rk5->set_user_edit_hook([this] {
        if (m_config && !m_config->stay_virgin() && m_model)
            emit sig_sgmap_version_update(m_model->live().current_slot(), 0xFFFE);
    });
    if (tcControlGroupMain* main = rk5->main_screen()) {
        // Queued, so each window slot runs after the surface control's own handler has returned,
        // not inside it.
        const auto q = Qt::QueuedConnection;
        // The surface's "?" opens the user guide; About is in the menu.
        connect(main, &tcControlGroup::sig_about, this, &tcApWidget::slot_user_guide, q);
        connect(main, &tcControlGroup::sig_exit_app, this, &tcApWidget::slot_exitMenu, q);
        connect(main, &tcControlGroup::sig_minimize, this, &tcApWidget::slot_minimize, q);
        connect(main, &tcControlGroup::sig_online, this, &tcApWidget::slot_menu_on_line, q);
        connect(main, &tcControlGroup::sig_device_dlg, this, &tcApWidget::slot_device_dlg, q);
        if (m_presets) {
            connect(main, &tcControlGroup::sig_pset_take, m_presets, &tcPresetActions::slot_pset_take, q);
            connect(main, &tcControlGroup::sig_pset_save, m_presets, &tcPresetActions::slot_pset_save, q);
            connect(main, &tcControlGroup::sig_pset_dlg, m_presets, &tcPresetActions::slot_pset_library, q);
            connect(
                main, &tcControlGroupMain::sig_quick_save, m_presets,
                [this](int which) {
                    if (which == tcControlGroupMain::QUICK_A) m_presets->slot_quick_a();
                    if (which == tcControlGroupMain::QUICK_B) m_presets->slot_quick_b();
                    if (which == tcControlGroupMain::QUICK_BOTH) m_presets->slot_quick_save_both();
                },
                q);
            // The signal only reports later changes, so the line below gives the new screen the
            // current quick-save state.
            connect(m_presets, &tcPresetActions::sig_quick_save_changed, main, &tcControlGroupMain::show_quick_save);
            main->show_quick_save(m_presets->quick_save().active());
        }
    }
    if (tcControlGroupSystem* system = rk5->system_screen()) {
        const auto q = Qt::QueuedConnection;
        connect(system, &tcControlGroup::sig_choose_skin, this, &RK5Widget::slot_choose_skin, q);
        connect(system, &tcControlGroupSystem::sig_tcp_meters, this, &tcApWidget::set_tcp_meters, q);
    }
    // The password, access and lock buttons of any screen.
    if (access_actions()) access_actions()->attach_bench(rk5);
    // The new bench has seen nothing yet; -1 matches no real value, so the two calls below send it
    // every state instead of skipping it as unchanged.
    m_shown_state = -1;
    m_shown_live = -1;
    m_shown_data = -1;
    show_status_on_skin();
    show_meter_data(meter_data());
    // Dialogs, menus and tool tips follow the skin: its colours and face,
    // then its own style sheet, if it has one.
    const QString qss = QDir(folder).filePath(QStringLiteral("skin.qss"));
    // The style sheet path is passed only when skin.qss exists; otherwise an empty path goes with
    // the skin's colours and face.
    apply_app_look(skin_look::from_skin(rk5->skin(), QApplication::font()), QFileInfo(qss).isFile() ? qss : QString());
    return 0;
}

void RK5Widget::slot_choose_skin() {
    if (!m_config) return;
    // The chooser opens on the skin being worn, which after a fallback is
    // not the one the configuration names.
    const QString old_name = m_worn_name.isEmpty() ? m_config->skin_name() : m_worn_name;
    const bool old_packed = m_worn_name.isEmpty() ? m_config->skin_file() : m_worn_packed;
    QString name;
    bool packed = false;
    if (!tcSkinDlg::choose(this, m_config->skins_folder(), m_skin_source.can_pack(), old_name, old_packed, name,
                           packed))
        return;
    // The configuration is written only when the chosen skin loads, so a failed choice keeps the
    // old name and package flag for the next run.
    if (load_skin(name, packed) == 0) {
        m_config->set_skin_name(name);
        m_config->set_skin_file(packed);
        m_config->flush();
        return;
    }
    // Copied first, because the fallback loads below overwrite m_skin_error with their own
    // results.
    const QString why = m_skin_error;
    if (!load_fallback_skin(old_name, old_packed)) os_print("no skin could be loaded; the window keeps its face\n");
    QMessageBox::warning(this, QStringLiteral("Choose Skin"),
                         QStringLiteral("The skin \"%1\" could not be loaded.\n%2").arg(name, why));
}

// Null both when no bench is loaded and when the loaded bench is not an RK5 bench.
tcRK5Bench* RK5Widget::rk5_bench() const { return dynamic_cast<tcRK5Bench*>(bench()); }

void RK5Widget::slot_gui_settings_dirty(int live_index) {
    if (!m_model || live_index < 0) return;
    tcRK5Bench* b = rk5_bench();
    const auto slot = static_cast<uint16_t>(live_index);
    // The dirty entries are drained even without a bench, so they are still consumed; a live index
    // of 3 reaches the bench as slot 3.
    m_model->drain_gui_settings(slot, [&](uint16_t id) {
        if (b) b->on_setting_changed(id, slot);
    });
}

void RK5Widget::slot_gui_globals_dirty() {
    if (!m_model) return;
    tcRK5Bench* b = rk5_bench();
    // Each changed global goes to the bench, then the second callback applies the access globals,
    // but only when there is a bench.
    m_model->drain_gui_globals(
        [&](uint16_t id) {
            if (b) b->on_global_changed(id);
        },
        [&] {
            if (b && access_actions()) access_actions()->apply_access_globals();
        });
}

void RK5Widget::show_meters(const uint8_t* record) {
    if (tcRK5Bench* b = rk5_bench()) b->on_meter_frame(record);
}

void RK5Widget::show_meter_data(bool has_data) {
    // The base records the state first; the bench is told only on a change, and the -1 cache after
    // a skin load makes the first call always pass.
    tcApWidget::show_meter_data(has_data);
    tcRK5Bench* b = rk5_bench();
    if (!b || m_shown_data == (has_data ? 1 : 0)) return;
    m_shown_data = has_data ? 1 : 0;
    // Clearing happens only on the change to no data; the return of data just lifts the no-data
    // mark.
    if (!has_data) b->on_meters_cleared();
    if (tcControlGroupMain* main = b->main_screen()) main->set_meters_no_data(!has_data);
}

void RK5Widget::show_status_on_skin() {
    tcRK5Bench* b = rk5_bench();
    if (!b) return;
    // The connection state and the liveness go to the bench only on a change; the status lines are
    // sent again on every call.
    if (static_cast<int>(connection_state()) != m_shown_state) {
        m_shown_state = static_cast<int>(connection_state());
        b->on_connection_state(m_shown_state);
    }
    if ((surface_live() ? 1 : 0) != m_shown_live) {
        m_shown_live = surface_live() ? 1 : 0;
        b->set_surface_live(m_shown_live != 0);
    }
    if (tcControlGroupMain* main = b->main_screen()) {
        main->set_link_look(link_look());
        main->set_status_online(connection_status(), connection_status_kind());
        main->set_status_device(device_name());
        main->set_status_preset(running_preset(), running_preset_kind());
        main->set_online_mode(online_mode());
    }
}

void RK5Widget::set_connection_status(const QString& text, int kind) {
    // Each status setter stores the text in the base first, so show_status_on_skin reads the new
    // values.
    tcApWidget::set_connection_status(text, kind);
    show_status_on_skin();
}

void RK5Widget::set_device_text(const QString& text) {
    tcApWidget::set_device_text(text);
    show_status_on_skin();
}

void RK5Widget::set_preset_text(const QString& text, int kind) {
    tcApWidget::set_preset_text(text, kind);
    show_status_on_skin();
}
