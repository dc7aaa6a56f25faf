/*
 * Builds the access code dialog: two password fields for the code and its verification, five check
 * boxes for the classes of actions allowed while locked, and OK/Cancel. Each check box stores its
 * class bit in an "access_bit" property, so mask() and box() read the bits back from the boxes
 * rather than from a separate table. The caller reads code_crc() and mask() after exec() returns
 * Accepted. accept() lets the dialog close only when both code entries match.
 */
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/tcPasswordField.h"
#include "dialogs/tcPasswordKeybdDlg.h"
#include "dialogs/tcPswdEntryDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

tcPasswordDlg::tcPasswordDlg(QWidget* parent, uint32_t mask, bool hide) : QDialog(parent) {
    setWindowTitle(QLatin1String(dialog_title::ACCESS_CODE));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_code = new tcPasswordField(QStringLiteral("Access Code"), tcPasswordKeybdDlg::MODE_ANY, this);
    m_code->edit()->setObjectName(QStringLiteral("access_code"));
    m_code->set_hidden(hide);
    form->addRow(QStringLiteral("Access Code:"), m_code);
    m_verify = new tcPasswordField(QStringLiteral("Verify Access Code"), tcPasswordKeybdDlg::MODE_ANY, this);
    m_verify->edit()->setObjectName(QStringLiteral("access_code_verify"));
    m_verify->set_hidden(hide);
    form->addRow(QStringLiteral("Verify:"), m_verify);
    layout->addLayout(form);

    auto* group = new QGroupBox(QStringLiteral("Locked User Access: "), this);
    auto* grid = new QGridLayout(group);
    // The lambda captures mask, group and grid by reference, which is sound only because it is
    // called inside this constructor while they exist.
    auto add_box = [&](const char* text, uint32_t bit, int row, int column) {
        auto* b = new QCheckBox(QLatin1String(text), group);
        b->setChecked((mask & bit) != 0);
        b->setProperty("access_bit", bit);
        grid->addWidget(b, row, column);
        return b;
    };
    // Two columns of boxes; Preset Saves sits alone on the third row.
    m_meters = add_box("Meter Views", ACCESS_METERS, 0, 0);
    m_settings = add_box("Setting Changes", ACCESS_SETTINGS, 0, 1);
    m_takes = add_box("Preset Takes", ACCESS_TAKES, 1, 0);
    m_screens = add_box("Screen Changes", ACCESS_SCREENS, 1, 1);
    m_saves = add_box("Preset Saves", ACCESS_SAVES, 2, 0);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_code->edit()->setFocus();
}

uint32_t tcPasswordDlg::code_crc() const { return tcPswdEntryDlg::password_crc(m_code->text()); }

uint32_t tcPasswordDlg::mask() const {
    uint32_t m = 0;
    for (QCheckBox* b : {m_meters, m_settings, m_takes, m_screens, m_saves})
        if (b->isChecked()) m |= b->property("access_bit").toUInt();
    return m;
}

QLineEdit* tcPasswordDlg::code_field() const { return m_code->edit(); }
QLineEdit* tcPasswordDlg::verify_field() const { return m_verify->edit(); }

void tcPasswordDlg::accept() {
    // The comparison is exact and case-sensitive, so two empty entries count as equal and the
    // dialog closes with an empty code.
    if (m_code->text() != m_verify->text()) {
        QMessageBox::warning(this, QStringLiteral("GUI Access Code"),
                             QStringLiteral("The access code and its verification differ.\n"
                                            "Please enter the new access code twice."));
        // Both fields are cleared so the user types the pair again rather than correcting one
        // entry against the other.
        m_code->edit()->clear();
        m_verify->edit()->clear();
        m_code->edit()->setFocus();
        return;
    }
    QDialog::accept();
}

// The match is on a single bit exactly, so a combined value such as ACCESS_ALL_CLASSES, or an
// unknown bit, yields nullptr.
QCheckBox* tcPasswordDlg::box(uint32_t bit) const {
    for (QCheckBox* b : {m_meters, m_settings, m_takes, m_screens, m_saves})
        if (b->property("access_bit").toUInt() == bit) return b;
    return nullptr;
}

// Keypad input goes to the code field only, never to the verification field.
void tcPasswordDlg::slot_keypress(int key_code) { m_code->slot_keypress(key_code); }
