/*
 * Confirmation dialog for a processor reboot. The send action is supplied by the opener and runs
 * only from "Yes".
 */
#include "dialogs/tcDeviceRebootDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QApplication>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

tcDeviceRebootDlg::tcDeviceRebootDlg(QWidget* parent, std::function<int()> send_reboot)
    : QDialog(parent), m_send_reboot(std::move(send_reboot)) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QLatin1String(dialog_title::REBOOT));
    m_text = new QLabel(QStringLiteral("Warning!! Rebooting causes the processor to go off the air for several "
                                       "seconds.\n\nAre you sure you want to reboot the processor?"),
                        this);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_no = new QPushButton(QStringLiteral("No"), this);
    // No is the default button, so pressing Enter declines the reboot.
    m_no->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &tcDeviceRebootDlg::slot_reboot);
    // No rejects, so exec() returns Rejected and the sender is never called.
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
}

QString tcDeviceRebootDlg::text() const { return m_text->text(); }

// Calls the sender only when one was given. The dialog then closes as accepted whatever the sender
// returns.
void tcDeviceRebootDlg::slot_reboot() {
    if (m_send_reboot) m_send_reboot();
    accept();
}
