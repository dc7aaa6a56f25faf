#include "tcApWidget.h"

#include "link/tcMeterRecord.h"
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
#include <QUrl>

namespace {

template <class T> T* skin_object(tcBench* bench, const char* name) {
    return bench ? bench->find_as<T>(name) : nullptr;
}

} // namespace

RK5Widget::RK5Widget(QWidget* parent) : tcApWidget(parent) {}

RK5Widget::~RK5Widget() { shut_down(); }

int RK5Widget::setup_with(const QStringList& args) {
    const int result = tcApWidget::setup_with(args);
    if (result != 0) return result;
    const QString name = m_config->skin_name();
    if (load_skin(name) != 0 && (name == QLatin1String("default") || load_skin(QStringLiteral("default")) != 0))
        os_print("no skin could be loaded; the window runs without one\n");
    return 0;
}

int RK5Widget::load_skin(const QString& name) {
    const QString folder = QDir(m_config->skins_folder()).filePath(name);
    auto bench = std::make_unique<tcBenchMaster>(QDir::toNativeSeparators(folder).toStdString());
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("skin.xml"))).isFile() || bench->load_skin() != 0) {
        os_print("skin \"%s\" could not be loaded from %s\n", qUtf8Printable(name), qUtf8Printable(folder));
        return -1;
    }
    const QPointF scale = m_config->skin_scale();
    bench->set_scale(scale.x(), scale.y());
    bench->show_surface();
    const QSize size = bench->surface_size(QSize(900, 560));
    set_bench(std::move(bench));
    resize(size);
    show_status_on_skin();
    const QString qss = QDir(folder).filePath(QStringLiteral("skin.qss"));
    if (QFileInfo(qss).isFile()) qApp->setStyleSheet(QStringLiteral("file:///") + QFileInfo(qss).absoluteFilePath());
    return 0;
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
    static const unsigned char on[2] = {1, 1};
    static const unsigned char none[2] = {0, 0};
    if (auto* m = skin_object<tcGuiMeter>(bench(), "MTR_INPUT")) m->set_levels(record + MOFS_IN_LEVEL, on, none);
    if (auto* m = skin_object<tcGuiMeter>(bench(), "MTR_OUTPUT")) m->set_levels(record + MOFS_OUT_LEVEL, on, none);
    const unsigned char gr[2] = {record[MOFS_GR1], record[MOFS_GR2]};
    if (auto* m = skin_object<tcGuiMeter>(bench(), "MTR_GR")) m->set_levels(gr, on, none);
}

void RK5Widget::show_status_on_skin() {
    if (auto* d = skin_object<tcGuiDisplay>(bench(), "HEADER::STATUS"))
        d->set_value_text(connection_status().trimmed() + QStringLiteral("  \u00b7  ") + device_name());
    if (auto* l = skin_object<tcGuiLamp>(bench(), "HEADER::LINK"))
        l->set_lamp_state(connection_state() == CONN_ONLINE ? 1 : 0);
    if (auto* f = skin_object<tcGuiObject>(bench(), "FOOTER"))
        f->set_text(running_preset() == QLatin1String("--------")
                        ? running_preset()
                        : QStringLiteral("Preset  \u00b7  ") + running_preset() +
                              (running_preset_kind() ? QStringLiteral("  (modified)") : QString()));
}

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
