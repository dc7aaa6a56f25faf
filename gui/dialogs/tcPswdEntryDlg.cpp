/*
 * Asks for the processor's login password in one of two modes, chosen by the constructor. In entry
 * mode there is one field plus a "Remember" box, and any input is accepted. In change mode there
 * are current, new and verify fields, and accept() keeps the dialog open until the current text's
 * CRC matches m_current_crc and the new text equals the verify text. A shared "Hide Password" box
 * masks every field. Callers read the outcome as a CRC through check_value(), not as text.
 */
#include "dialogs/tcPswdEntryDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/tcPasswordField.h"
#include "dialogs/tcPasswordKeybdDlg.h"
#include "util/tcCrc32.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
const char* const k_title = "Incorrect Password";
} // namespace

// In entry mode m_current_crc stays 0, and m_new, m_verify stay null.
tcPswdEntryDlg::tcPswdEntryDlg(QWidget* parent, bool hide) : QDialog(parent), m_mode(MODE_ENTRY) { build(hide); }

tcPswdEntryDlg::tcPswdEntryDlg(QWidget* parent, uint32_t current_crc, bool hide)
    : QDialog(parent), m_mode(MODE_CHANGE), m_current_crc(current_crc) {
    build(hide);
}

void tcPswdEntryDlg::build(bool hide) {
    setWindowTitle(QLatin1String(dialog_title::LOGIN_PASSWORD));
    // Removes the title bar's context-help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->hide();
    layout->addWidget(m_notice);
    auto* form = new QFormLayout;
    const QString keyboard_title = QStringLiteral("Login Password");
    // Every field opens the same "Login Password" keyboard in MODE_ANY. The object name lets its
    // edit be looked up by name.
    auto add_field = [&](const char* label, const char* name) {
        auto* field = new tcPasswordField(keyboard_title, tcPasswordKeybdDlg::MODE_ANY, this);
        field->edit()->setObjectName(QLatin1String(name));
        form->addRow(QLatin1String(label), field);
        return field;
    };
    m_password = add_field("Password:", "password");
    if (m_mode == MODE_CHANGE) {
        m_new = add_field("New Password:", "new_password");
        m_verify = add_field("Verify:", "verify");
    }
    layout->addLayout(form);
    m_hide = new QCheckBox(QStringLiteral("Hide Password"), this);
    layout->addWidget(m_hide);
    // The connection is made before setChecked, so a true `hide` reaches the fields through this
    // slot. The following loop also covers false, because checking an already unchecked box emits
    // no toggled signal.
    connect(m_hide, &QCheckBox::toggled, this, [this](bool on) {
        for (tcPasswordField* f : {m_password, m_new, m_verify})
            if (f) f->set_hidden(on);
    });
    m_hide->setChecked(hide);
    // Null entries (new and verify in entry mode) are skipped here and in the slot above.
    for (tcPasswordField* f : {m_password, m_new, m_verify})
        if (f) f->set_hidden(hide);
    if (m_mode == MODE_ENTRY) {
        m_remember = new QCheckBox(QStringLiteral("Remember Password"), this);
        // Remember starts ticked, so the user must untick it to avoid keeping the password.
        m_remember->setChecked(true);
        layout->addWidget(m_remember);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &tcPswdEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_password->edit()->setFocus();
}

uint32_t tcPswdEntryDlg::password_crc(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    // An empty text returns 0 without hashing, so 0 stands for "no password". A processor with no
    // password therefore matches an empty current field.
    return bytes.isEmpty() ? 0u : crc32_ieee(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QLineEdit* tcPswdEntryDlg::password_field() const { return m_password->edit(); }
QLineEdit* tcPswdEntryDlg::new_field() const { return m_new ? m_new->edit() : nullptr; }
QLineEdit* tcPswdEntryDlg::verify_field() const { return m_verify ? m_verify->edit() : nullptr; }
bool tcPswdEntryDlg::hide_password() const { return m_hide->isChecked(); }
// Always false in change mode, where no Remember box exists.
bool tcPswdEntryDlg::remember() const { return m_remember && m_remember->isChecked(); }

uint32_t tcPswdEntryDlg::check_value() const {
    // In change mode m_new is not null, because the change constructor always creates it.
    return password_crc(m_mode == MODE_CHANGE ? m_new->text() : m_password->text());
}

void tcPswdEntryDlg::refuse(const QString& text, tcPasswordField* focus) {
    QMessageBox::warning(this, QLatin1String(k_title), text);
    // Moves focus back to the field the user must retype once the warning is closed.
    focus->edit()->setFocus();
}

void tcPswdEntryDlg::accept() {
    if (m_mode == MODE_CHANGE) {
        // The current password is compared only by CRC. For example, with m_current_crc 0, an
        // empty field passes.
        if (password_crc(m_password->text()) != m_current_crc) {
            m_password->clear();
            refuse(QStringLiteral("Incorrect current password.\n"), m_password);
            return;
        }
        // Nothing requires the new text to be non-empty. Two empty entries pass, and check_value()
        // then gives 0, which means no password.
        if (m_new->text() != m_verify->text()) {
            m_new->clear();
            m_verify->clear();
            refuse(QStringLiteral("The new password did not match the verify password.\nPlease re-enter the new "
                                  "password.\n"),
                   m_new);
            return;
        }
    }
    // Entry mode accepts any text, including an empty one; the caller judges it by its CRC.
    QDialog::accept();
}

void tcPswdEntryDlg::set_refused(const QString& device_name, const QString& address) {
    // The address is added in brackets only when given, so an empty address yields just the quoted
    // device name.
    const QString who = address.isEmpty() ? QStringLiteral("\"%1\"").arg(device_name)
                                          : QStringLiteral("\"%1\" (%2)").arg(device_name, address);
    m_notice->setText(
        QStringLiteral("The processor %1 refused the login password.\nEnter its password to log in.").arg(who));
    m_notice->show();
    m_password->edit()->setFocus();
}

// Empty until set_refused() has shown the notice.
QString tcPswdEntryDlg::notice() const { return m_notice->isHidden() ? QString() : m_notice->text(); }
