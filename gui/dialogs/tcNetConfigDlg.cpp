/*
 * Holds one adapter address, shown through nic_label, and replaces it with the user's choice from
 * the adapter dialog; the caller reads the result back through address().
 */
#include "dialogs/tcNetConfigDlg.h"

#include "util/qt/tcNICSelectDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

tcNetConfigDlg::tcNetConfigDlg(const QString& nic_addr, QWidget* parent) : QDialog(parent), m_address(nic_addr) {
    setWindowTitle(QStringLiteral("Network Setup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Network Interface:"), this));
    m_text = new QLabel(nic_label(m_address), this);
    m_text->setMinimumWidth(140);
    m_text->setFrameShape(QFrame::StyledPanel);
    row->addWidget(m_text, 1);
    auto* set = new QPushButton(QStringLiteral("Set NIC..."), this);
    row->addWidget(set);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(set, &QPushButton::clicked, this, &tcNetConfigDlg::slot_nic_addr);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString tcNetConfigDlg::nic_label(const QString& address) {
    return address == QStringLiteral("255.255.255.255") ? QStringLiteral("ANY NIC") : address;
}

void tcNetConfigDlg::slot_nic_addr() {
    tcNICSelectDlg dlg(this);
    // always_ask forces the list even with one adapter; on Cancel or when no adapter is usable the
    // earlier address stays.
    if (dlg.ShowNetworkAdapters(true) != QDialog::Accepted) return;
    m_address = dlg.chosen().address;
    m_text->setText(nic_label(m_address));
}
