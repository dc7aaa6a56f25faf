#include "tcApWidget.h"

#include "os/tcPrint.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

tcApWidget* g_main_window = nullptr;

tcApWidget::tcApWidget(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("ZP90 Pro"));
    resize(900, 560);
}

tcApWidget::~tcApWidget() {
    if (g_main_window == this) g_main_window = nullptr;
}

int tcApWidget::setup() {
    m_command_line = scan_command_line(QCoreApplication::arguments());
    if (!m_command_line.dev_name.isEmpty()) m_device_text = m_command_line.dev_name;
    os_print("command line: data \"%s\" device \"%s\" address \"%s\"\n",
             qUtf8Printable(m_command_line.data_name), qUtf8Printable(m_command_line.dev_name),
             qUtf8Printable(m_command_line.dev_ip));
    return 0;
}

void tcApWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(0x26, 0x2b, 0x33));
    bg.setColorAt(1, QColor(0x14, 0x17, 0x1c));
    p.fillRect(rect(), bg);

    p.setPen(QColor(0x9c, 0xc3, 0xe8));
    QFont title = font();
    title.setPointSize(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(24, 16, width() - 48, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZP90 Pro"));

    p.setFont(font());
    const QStringList labels = {QStringLiteral("Link"), QStringLiteral("Device"),
                                QStringLiteral("Preset")};
    const QStringList values = {m_status_text, m_device_text, m_preset_text};
    for (int i = 0; i < labels.size(); ++i) {
        const int y = 64 + i * 24;
        p.setPen(QColor(0x80, 0x8a, 0x96));
        p.drawText(QRect(24, y, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
        p.setPen(QColor(0xe8, 0xee, 0xf4));
        p.drawText(QRect(104, y, width() - 128, 20), Qt::AlignLeft | Qt::AlignVCenter, values[i]);
    }
}

RK5Widget::RK5Widget(QWidget* parent) : tcApWidget(parent) {}

int RK5Widget::setup() {
    return tcApWidget::setup();
}
