/*
 * Version dialog with seven selectable labels. The first holds the program's version, set at
 * construction, and the rest hold the record lines that slot_recv_version fills from the version
 * and MAC stores. Until then only the Gui line and the "Querying" placeholder show. Once place()
 * has been called, each fill repeats it, so the grown dialog is re-centred.
 */
#include "dialogs/tcDeviceVersionDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QApplication>
#include <QIcon>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines after the Gui version: version, version text, bootloader, second
// text, third text, MAC address.
constexpr int RECORD_LINES = 6;

QString text_field(const char* text) { return QString::fromLatin1(text); }

} // namespace

tcDeviceVersionDlg::tcDeviceVersionDlg(QWidget* parent, const tcVersionStore& version, const tcMacStore& mac)
    : QDialog(parent), m_version(version), m_mac(mac) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QLatin1String(dialog_title::VERSION));
    QFont font(QStringLiteral("Lato"));
    auto* layout = new QVBoxLayout(this);
    // Makes one label more than RECORD_LINES: index 0 is the Gui version and 1 to 6 are the record
    // lines.
    for (int i = 0; i <= RECORD_LINES; ++i) {
        auto* l = new QLabel(this);
        l->setFont(font);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(l);
        m_labels.append(l);
    }
    m_labels[0]->setText(QStringLiteral("Gui Version: %1.%2.%3").arg(GUI_MAJOR).arg(GUI_MINOR).arg(GUI_BUILD));
    m_labels[1]->setText(QStringLiteral("Querying version info..."));
    for (int i = 2; i <= RECORD_LINES; ++i) m_labels[i]->hide();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

QStringList tcDeviceVersionDlg::record_lines(const tcIddApGui::tsVersionRecord& v, const tsMacAddress& mac) {
    QStringList out;
    out << QString::asprintf("Version: %d.%d.%d", v.major, v.minor, v.build);
    out << text_field(v.text[0]);
    // A bootloader version of 0.0 gives an empty line, which slot_recv_version hides. Otherwise an
    // id of 0x1A2B and a check of 0x5 print as "001A2B - 0005".
    if (v.boot_major != 0 || v.boot_minor != 0)
        out << QString::asprintf("Bootloader: %d.%d - %06X - %04X", v.boot_major, v.boot_minor, v.boot_id,
                                 unsigned(v.boot_check));
    else
        out << QString();
    out << text_field(v.text[1]) << text_field(v.text[2]);
    out << QString::asprintf("MAC Address: %s", mac.text().c_str());
    return out;
}

void tcDeviceVersionDlg::slot_recv_version() {
    const QStringList lines = record_lines(m_version.get(), m_mac.get());
    for (int i = 0; i < RECORD_LINES; ++i) {
        QLabel* l = m_labels[i + 1];
        l->setText(lines[i]);
        // The version and MAC lines always show; the others when not empty.
        l->setVisible(i == 0 || i == 1 || i == RECORD_LINES - 1 || !lines[i].isEmpty());
    }
    // The dialog grows by the lines that arrived; keep it where it was put.
    if (m_placed)
        place();
    else
        adjustSize();
}

QStringList tcDeviceVersionDlg::lines() const {
    QStringList out;
    // isVisibleTo(this) uses the label's own visibility, so the result matches what is shown even
    // while the dialog itself is hidden.
    for (QLabel* l : m_labels) out << (l->isVisibleTo(this) ? l->text() : QString());
    return out;
}

void tcDeviceVersionDlg::place() {
    adjustSize();
    if (QWidget* p = parentWidget()) {
        const QRect pr = p->frameGeometry();
        move(pr.center() - rect().center());
    }
    // Applied after centring, so a parent near the screen's top-left corner still leaves the
    // dialog at 50,50 or further in.
    move(qMax(50, x()), qMax(50, y()));
    m_placed = true;
}
