/*
 * Pairs a line edit with a tool button that opens tcPasswordKeybdDlg on the same text; the edit
 * starts in password echo and set_hidden switches it.
 */
#include "dialogs/tcPasswordField.h"

#include "dialogs/tcKeyboardExtension.h"
#include "dialogs/tcPasswordKeybdDlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

tcPasswordField::tcPasswordField(const QString& keyboard_title, int mode, QWidget* parent)
    : QWidget(parent), m_title(keyboard_title), m_mode(mode) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    row->addWidget(m_edit, 1);
    m_keyboard = new QToolButton(this);
    m_keyboard->setIcon(QIcon(QStringLiteral(":/Resources/keybd.bmp")));
    m_keyboard->setToolTip(QStringLiteral("On-screen keyboard"));
    // The button never takes focus, so clicking it leaves the caret in the edit.
    m_keyboard->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_keyboard);
    connect(m_keyboard, &QToolButton::clicked, this, &tcPasswordField::slot_keyboard);
    // Focus given to this widget, for example by setFocus from the owning dialog, is passed on to
    // the edit.
    setFocusProxy(m_edit);
}

QString tcPasswordField::text() const { return m_edit->text(); }
void tcPasswordField::clear() { m_edit->clear(); }

void tcPasswordField::set_hidden(bool hide) { m_edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal); }
// Any echo mode other than Normal counts as hidden.
bool tcPasswordField::hidden() const { return m_edit->echoMode() != QLineEdit::Normal; }

void tcPasswordField::slot_keypress(int key_code) {
    // Focus is set first so that the keypad code lands in this field.
    m_edit->setFocus();
    zp90_keypad_to_field(m_edit, key_code);
}

void tcPasswordField::slot_keyboard() {
    tcPasswordKeybdDlg dlg(this, m_title, m_edit->text(), m_mode, hidden());
    // The keyboard dialog starts from the current text; only OK replaces it, and Cancel leaves the
    // field unchanged.
    if (dlg.exec() == QDialog::Accepted) m_edit->setText(dlg.text());
    m_edit->setFocus();
}
