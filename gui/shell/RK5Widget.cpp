/*
 * Handles the window's skin and its status display. Setup loads the configured skin or a fallback.
 * load_skin prepares a skin folder, builds a bench from its skin.xml, scales and sizes the window,
 * and applies or clears the skin's style sheet. A chosen skin is stored only after it loads. The
 * header status, link lamp and footer are rewritten whenever the connection, device or preset text
 * changes.
 */
#include "tcApWidget.h"

#include "link/tcMeterRecord.h"
#include "screens/tcMeterView.h"
#include "link/tcMeterIface.h"
#include "os/tcPrint.h"
#include "skin/tcBenchMaster.h"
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

// Null when there is no bench, so callers test only the result.
template <class T> T* skin_object(tcBench* bench, const char* name) {
    return bench ? bench->find_as<T>(name) : nullptr;
}

} // namespace

RK5Widget::RK5Widget(QWidget* parent) : tcApWidget(parent) {}

RK5Widget::~RK5Widget() { shut_down(); }

int RK5Widget::setup_with(const QStringList& args) {
    const int result = tcApWidget::setup_with(args);
    if (result != 0) return result;
    if (!load_fallback_skin(m_config->skin_name(), m_config->skin_file()))
        os_print("no skin could be loaded; the window runs without one\n");
    return 0;
}

bool RK5Widget::load_fallback_skin(const QString& name, bool packed) {
    // "default" is shipped as a folder, so a packed "default" that is
    // missing ends in the folder.
    const QString def = QStringLiteral("default");
    // Tries the asked skin, then the packed default, then the default folder, skipping an attempt
    // that repeats the first, and stops at the first load that returns 0. A packed "default" is
    // tried once, then the folder.
    return load_skin(name, packed) == 0 || ((name != def || !packed) && load_skin(def, true) == 0) ||
           ((name != def || packed) && load_skin(def, false) == 0);
}

int RK5Widget::load_skin(const QString& name, bool packed) {
    if (!m_config) return -1;
    const QString folder = m_skin_source.prepare(m_config->skins_folder(), m_config->data_folder(), name, packed);
    // An empty folder means preparation failed, and its error is kept for the chooser's message.
    if (folder.isEmpty()) {
        m_skin_error = m_skin_source.error();
        os_print("skin \"%s\" could not be loaded: %s\n", qUtf8Printable(name), qUtf8Printable(m_skin_error));
        return -1;
    }
    auto bench = std::make_unique<tcBenchMaster>(QDir::toNativeSeparators(folder).toStdString());
    // The bench is set only when skin.xml is a file and loads; otherwise the prepared source is
    // released and the current bench stays.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("skin.xml"))).isFile() || bench->load_skin() != 0) {
        m_skin_error = QStringLiteral("No readable skin.xml in \"%1\"").arg(name);
        os_print("skin \"%s\" could not be loaded from %s\n", qUtf8Printable(name), qUtf8Printable(folder));
        m_skin_source.release();
        return -1;
    }
    m_skin_folder = folder;
    const QPointF scale = m_config->skin_scale();
    bench->set_scale(scale.x(), scale.y());
    bench->show_surface();
    // surface_size gets 900 by 560 as its fallback size.
    const QSize size = bench->surface_size(QSize(900, 560));
    set_bench(std::move(bench));
    resize(size);
    show_status_on_skin();
    const QString qss = QDir(folder).filePath(QStringLiteral("skin.qss"));
    if (QFileInfo(qss).isFile())
        qApp->setStyleSheet(QStringLiteral("file:///") + QFileInfo(qss).absoluteFilePath());
    else if (qApp->styleSheet().startsWith(QStringLiteral("file:///")))
        qApp->setStyleSheet(QString()); // the previous skin's
    return 0;
}

void RK5Widget::slot_choose_skin() {
    if (!m_config) return;
    const QString old_name = m_config->skin_name();
    const bool old_packed = m_config->skin_file();
    QString name;
    bool packed = false;
    if (!m_skin_source.choose(this, m_config->skins_folder(), old_name, old_packed, name, packed)) return;
    // The config is changed and flushed only after the new skin has loaded.
    if (load_skin(name, packed) == 0) {
        m_config->set_skin_name(name);
        m_config->set_skin_file(packed);
        m_config->flush();
        return;
    }
    // The error is copied first because reloading the old skin can overwrite m_skin_error.
    const QString why = m_skin_error;
    if (!load_fallback_skin(old_name, old_packed)) os_print("no skin could be loaded; the window keeps its face\n");
    QMessageBox::warning(this, QStringLiteral("Choose Skin"),
                         QStringLiteral("The skin \"%1\" could not be loaded.\n%2").arg(name, why));
}

void RK5Widget::slot_gui_settings_dirty(int live_index) {
    if (!m_model || live_index < 0) return;
    // Controls are bound to parameters by the control screens; until they
    // exist the marks are only cleared so they do not pile up.
    m_model->drain_gui_settings(static_cast<uint16_t>(live_index), [](uint16_t) {});
}

void RK5Widget::slot_gui_globals_dirty() {
    if (!m_model) return;
    m_model->drain_gui_globals([](uint16_t) {}, [] {});
}

void RK5Widget::show_meters(const uint8_t* record) {
    if (tcBench* skin = bench()) meter_view::show_record(*skin, record, METER_RECORD_BYTES);
}

void RK5Widget::show_status_on_skin() {
    if (auto* d = skin_object<tcGuiDisplay>(bench(), "HEADER::STATUS"))
        d->set_value_text(connection_status().trimmed() + QStringLiteral("  \u00b7  ") + device_name());
    if (auto* l = skin_object<tcGuiLamp>(bench(), "HEADER::LINK"))
        l->set_lamp_state(connection_state() == CONN_ONLINE ? 1 : 0);
    // The placeholder of eight dashes is shown bare; any other preset is labelled, with
    // "(modified)" added when running_preset_kind is nonzero.
    if (auto* f = skin_object<tcGuiObject>(bench(), "FOOTER"))
        f->set_text(running_preset() == QLatin1String("--------")
                        ? running_preset()
                        : QStringLiteral("Preset  \u00b7  ") + running_preset() +
                              (running_preset_kind() ? QStringLiteral("  (modified)") : QString()));
}

// Each setter passes to the base widget first and then redraws the skin's status from its getters.
void RK5Widget::set_connection_status(const QString& text, int kind) {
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
