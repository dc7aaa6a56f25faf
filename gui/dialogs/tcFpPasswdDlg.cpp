/*
 * Edits the front panel's single protection value through three radio buttons and a four-digit
 * field that the on-screen keypad also fills. The constructor decodes the incoming value into one
 * checked choice, and value() encodes the choice back into a number. update_field keeps the field
 * and keypad enabled only while Password is checked, and accept refuses to close while the
 * password is incomplete.
 */
#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/tcKeyboardExtension.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

tcFpPasswdDlg::tcFpPasswdDlg(QWidget* parent, int32_t value) : QDialog(parent) {
    setWindowTitle(QLatin1String(dialog_title::FRONT_PANEL));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* choices = new QButtonGroup(this);
    m_disable = new QRadioButton(QStringLiteral("Disable Front Panel"), this);
    m_open = new QRadioButton(QStringLiteral("No Password Required"), this);
    m_password_choice = new QRadioButton(QStringLiteral("Password"), this);
    // The button group is exclusive, so exactly one choice is checked once the constructor has
    // checked one below.
    for (QRadioButton* r : {m_disable, m_open, m_password_choice}) choices->addButton(r);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("fp_password"));
    // Four digits, 0 included: the panel accepts 0000 to 9999.
    m_password->setInputMask(QStringLiteral("9999"));
    m_password->setMaximumWidth(80);
    grid->addWidget(m_disable, 0, 0, 1, 2);
    grid->addWidget(m_open, 1, 0, 1, 2);
    grid->addWidget(m_password_choice, 2, 0);
    grid->addWidget(m_password, 2, 1);
    layout->addLayout(grid);
    m_keypad = new tcKeyboardExtension(this);
    layout->addWidget(m_keypad);
    connect(m_keypad, &tcKeyboardExtension::sig_keypress, this, &tcFpPasswdDlg::slot_keypress);

    // Example: 10000 checks No Password, while 12345 and -1 check Disable; 42 checks Password and
    // fills in "0042".
    if (value > NO_PASSWORD || value < 0) {
        m_disable->setChecked(true);
    } else if (value == NO_PASSWORD) {
        m_open->setChecked(true);
    } else {
        m_password_choice->setChecked(true);
        // Zero-padding gives the four-digit mask a complete entry for small values.
        m_password->setText(QString::asprintf("%04u", static_cast<unsigned>(value)));
    }
    // Connected after the initial choice is made, so update_field is called once by hand; toggled
    // fires both when Password gets checked and when it gets unchecked.
    connect(m_password_choice, &QRadioButton::toggled, this, &tcFpPasswdDlg::update_field);
    update_field();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &tcFpPasswdDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void tcFpPasswdDlg::update_field() {
    const bool on = m_password_choice->isChecked();
    m_password->setEnabled(on);
    m_keypad->setEnabled(on);
    if (on) {
        m_password->setFocus();
        m_password->setCursorPosition(0);
    }
}

int tcFpPasswdDlg::value() const {
    if (m_disable->isChecked()) return PANEL_DISABLED;
    if (m_open->isChecked()) return NO_PASSWORD;
    // Reached only with Password checked, as the other two buttons are tested first; "0042" reads
    // as 42.
    return m_password->text().toInt();
}

void tcFpPasswdDlg::accept() {
    // A password of fewer digits would lock the panel with one nobody chose.
    if (m_password_choice->isChecked() && !m_password->hasAcceptableInput()) {
        QMessageBox::warning(this, QStringLiteral("Front Panel Password"),
                             QStringLiteral("The front panel password must have four digits."));
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

void tcFpPasswdDlg::slot_keypress(int key_code) {
    // Every other key goes to the shared keypad helper, with the field focused first.
    if (key_code == '.') return; // no place in a four-digit password
    m_password->setFocus();
    zp90_keypad_to_field(m_password, key_code);
}
