#include "dialogs/tcPswdEntryDlg.h"

#include "util/tcCrc32.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

tcPswdEntryDlg::tcPswdEntryDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Login Password"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), m_password);
    layout->addLayout(form);
    m_hide = new QCheckBox(QStringLiteral("Hide Password"), this);
    m_hide->setChecked(true);
    layout->addWidget(m_hide);
    connect(m_hide, &QCheckBox::toggled, this,
            [this](bool hide) { m_password->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

uint32_t tcPswdEntryDlg::password_crc(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return bytes.isEmpty() ? 0u : crc32_ieee(bytes.constData(), static_cast<size_t>(bytes.size()));
}

uint32_t tcPswdEntryDlg::check_value() const { return password_crc(m_password->text()); }
