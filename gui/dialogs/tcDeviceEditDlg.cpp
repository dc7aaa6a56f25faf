/*
 * Builds the add/edit form: a validated name field and an IPv4 field. OK is re-evaluated whenever
 * either text changes, so it is enabled only for an acceptable name and a complete address.
 */
#include "dialogs/tcDeviceEditDlg.h"
#include "dialogs/tcDialogTitles.h"
#include "dialogs/tcIpv4Validator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

tcDeviceEditDlg::tcDeviceEditDlg(const QString& name, const QString& address, QWidget* parent, bool name_fixed)
    : QDialog(parent) {
    // A new device is added with an empty name; an existing one keeps its
    // name and only its address is edited.
    setWindowTitle(QLatin1String(name_fixed ? dialog_title::EDIT_DEVICE : dialog_title::ADD_DEVICE));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Device Info:"), this);
    auto* form = new QFormLayout(group);
    m_name = new QLineEdit(group);
    // The validator accepts only a full match of 1 to 40 characters, so an empty name is never
    // acceptable input and keeps OK disabled.
    m_name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9 _]{1,40}")), m_name));
    m_name->setMaxLength(40);
    m_name->setText(name);
    m_name->setReadOnly(name_fixed);
    m_name->setMinimumWidth(240);
    m_address = new QLineEdit(group);
    m_address->setValidator(new tcIpv4Validator(m_address));
    m_address->setPlaceholderText(QStringLiteral("e.g. 192.168.1.20"));
    m_address->setText(address);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("IP Address:"), m_address);
    layout->addWidget(group);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &tcDeviceEditDlg::update_ok);
    connect(m_address, &QLineEdit::textChanged, this, &tcDeviceEditDlg::update_ok);
    (name_fixed ? m_address : m_name)->setFocus();
    // Sets OK's first state for the texts passed in, because they were set before the textChanged
    // connections existed.
    update_ok();
}

QString tcDeviceEditDlg::name() const { return m_name->text(); }

QString tcDeviceEditDlg::address() const { return tcIpv4Validator::normalised(m_address->text()); }

// Checks the normalised address, which is empty for an incomplete entry, so "192.168.1" keeps OK
// disabled.
void tcDeviceEditDlg::update_ok() { m_ok->setEnabled(m_name->hasAcceptableInput() && !address().isEmpty()); }
