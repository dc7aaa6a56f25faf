/*
 * Shows a masked access-code field with an on-screen keypad and gives out only the code's CRC-32,
 * computed by tcPswdEntryDlg::password_crc. tcGuiLockPrompt implements the access prompt with it:
 * ask_code runs the dialog modally and returns the CRC along with whether OK was pressed, and
 * unlocked and refused show the matching message boxes.
 */
#include "dialogs/tcGuiLockCheckDlg.h"

#include "dialogs/tcKeyboardExtension.h"
#include "dialogs/tcPswdEntryDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

tcGuiLockCheckDlg::tcGuiLockCheckDlg(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Access Code:"), m_code);
    layout->addLayout(form);
    m_keypad = new tcKeyboardExtension(this);
    layout->addWidget(m_keypad);
    connect(m_keypad, &tcKeyboardExtension::sig_keypress, this, &tcGuiLockCheckDlg::slot_keypress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Over the window that asked, not wherever the desktop puts it.
    if (parent) {
        // adjustSize comes first so that rect() already has the final size. Example: a parent
        // frame centred at (800,500) and a 300x200 dialog, whose rect centre is (149,99), move the
        // dialog to (651,401).
        adjustSize();
        const QRect area = parent->window()->frameGeometry();
        move(area.center() - rect().center());
    }
    m_code->setFocus();
}

uint32_t tcGuiLockCheckDlg::code_crc() const { return tcPswdEntryDlg::password_crc(m_code->text()); }

void tcGuiLockCheckDlg::slot_keypress(int key_code) {
    m_code->setFocus();
    zp90_keypad_to_field(m_code, key_code);
}

bool tcGuiLockPrompt::ask_code(QWidget* parent, uint32_t& crc) {
    tcGuiLockCheckDlg dlg(parent, QStringLiteral("Restricted Access Code Required"));
    const bool entered = dlg.exec() == QDialog::Accepted;
    // The CRC is written even after Cancel, so callers must check the return value before using
    // it.
    crc = dlg.code_crc();
    return entered;
}

void tcGuiLockPrompt::unlocked(QWidget* parent) {
    QMessageBox::information(parent, QStringLiteral("GUI Lock"), QStringLiteral("This GUI interface is now unlocked."));
}

void tcGuiLockPrompt::refused(QWidget* parent) {
    QMessageBox::warning(parent, QStringLiteral("GUI Lock"),
                         QStringLiteral("Wrong access code! This GUI interface remains locked.\n"));
}
