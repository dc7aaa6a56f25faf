/*
 * Provides a touch keyboard. tcSoftKeybdWidget builds one tcSoftKeybdBtn per character from the
 * row table, plus a bottom row of Shift, Space, BkSpace and Clear, and turns each click into
 * sig_key_press. tcPasswordKeybdDlg places that widget under a line edit whose validator follows
 * the chosen mode, and routes each key press into the edit. The shift state lives in the widget:
 * show_shift applies it to every key's face, and the emitted character is read from it at click
 * time.
 */
#include "dialogs/tcPasswordKeybdDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// ---- keys -------------------------------------------------------------------

tcSoftKeybdBtn::tcSoftKeybdBtn(const QString& face, char lower, char upper, QWidget* parent)
    : QPushButton(face, parent), m_lower(lower), m_upper(upper) {
    // With no focus and no auto-default, pressing a key neither takes focus from the edit nor
    // triggers the dialog's OK.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setMinimumSize(30, 30);
}

void tcSoftKeybdBtn::show_shift(bool shifted) {
    const char c = character(shifted);
    // Only printable characters relabel the key; space and a control key's 0 keep the face given
    // at construction, such as "Space".
    if (c == '&')
        setText(QStringLiteral("&&")); // a lone '&' would mark a shortcut
    else if (c > ' ')
        setText(QString(QChar(c)));
}

// ---- keyboard ---------------------------------------------------------------

namespace {

// Unshifted and shifted characters, row by row.
const char* const k_rows[][2] = {
    {"1234567890-=", "!@#$%^&*()_+"},
    {"qwertyuiop[]", "QWERTYUIOP{}"},
    {"asdfghjkl;#", "ASDFGHJKL:~"},
    {"zxcvbnm,.", "ZXCVBNM<>"},
};

} // namespace

tcSoftKeybdWidget::tcSoftKeybdWidget(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    int row = 0;
    // The rows hold 12, 12, 11 and 9 keys. The index into upper relies on each row's lower and
    // upper strings having the same length.
    for (const auto& r : k_rows) {
        const QByteArray lower(r[0]), upper(r[1]);
        for (int i = 0; i < lower.size(); ++i) {
            auto* key = new tcSoftKeybdBtn(QString(), lower[i], upper[i], this);
            key->show_shift(false);
            // character(m_shifted) is evaluated when the key is clicked, so the emitted character
            // follows the shift state at that moment.
            connect(key, &QPushButton::clicked, this, [this, key] { emit sig_key_press(key->character(m_shifted)); });
            m_keys.push_back(key);
            // Rows step right a little, as on a typewriter.
            grid->addWidget(key, row, i + (row > 1 ? 1 : 0));
        }
        ++row;
    }
    // The bottom row spans twelve columns: Shift 0-1, Space 2-7, BkSpace 8-9, Clear 10-11. A
    // control created with code 0 emits nothing when clicked.
    auto add_control = [&](const QString& face, int column, int span, char code) {
        auto* key = new QPushButton(face, this);
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        key->setObjectName(QStringLiteral("key_") + face);
        if (code) connect(key, &QPushButton::clicked, this, [this, code] { emit sig_key_press(code); });
        m_controls.push_back(key);
        grid->addWidget(key, row, column, 1, span);
        return key;
    };
    m_shift = add_control(QStringLiteral("Shift"), 0, 2, 0);
    // A checkable button flips its own checked state on click; toggle_shift then sets it from
    // m_shifted, so the two stay in step.
    m_shift->setCheckable(true);
    connect(m_shift, &QPushButton::clicked, this, [this] { toggle_shift(); });
    // Space is a tcSoftKeybdBtn but is kept out of m_keys, so Shift never relabels it and key_for
    // has to check for it separately.
    m_space = new tcSoftKeybdBtn(QStringLiteral("Space"), ' ', ' ', this);
    connect(m_space, &QPushButton::clicked, this, [this] { emit sig_key_press(' '); });
    grid->addWidget(m_space, row, 2, 1, 6);
    add_control(QStringLiteral("BkSpace"), 8, 2, KEY_BACKSPACE);
    add_control(QStringLiteral("Clear"), 10, 2, KEY_CLEAR);
}

void tcSoftKeybdWidget::toggle_shift() {
    m_shifted = !m_shifted;
    m_shift->setChecked(m_shifted);
    for (tcSoftKeybdBtn* key : m_keys) key->show_shift(m_shifted);
    emit sig_shift(m_shifted);
}

tcSoftKeybdBtn* tcSoftKeybdWidget::key_for(char c) const {
    for (tcSoftKeybdBtn* key : m_keys)
        if (key->character(m_shifted) == c) return key;
    // Any other character with no key in the current shift state yields nullptr; for example, 'A'
    // while unshifted.
    return c == ' ' ? m_space : nullptr;
}

// ---- dialog -----------------------------------------------------------------

QString tcPasswordKeybdDlg::validator_pattern(int mode) {
    // Each pattern is one character class repeated zero or more times, so empty text is valid in
    // every mode. An unknown mode falls back to the MODE_ANY set.
    switch (mode) {
    case MODE_PASSWORD: return QStringLiteral("[a-zA-Z0-9-=\\[\\]#_!@#$%^&~()+{},;]*");
    case MODE_ALNUM_SPACE: return QStringLiteral("[ a-zA-Z0-9]*");
    case MODE_ALNUM: return QStringLiteral("[a-zA-Z0-9]*");
    case MODE_ALPHA_SPACE: return QStringLiteral("[ a-zA-Z]*");
    case MODE_ALPHA: return QStringLiteral("[a-zA-Z]*");
    case MODE_DIGITS: return QStringLiteral("[0-9]*");
    case MODE_HEX: return QStringLiteral("[a-fA-F0-9]*");
    default: return QStringLiteral("[ a-zA-Z0-9-=\\[\\]#_!@#$%^&~()+{},;]*");
    }
}

tcPasswordKeybdDlg::tcPasswordKeybdDlg(QWidget* parent, const QString& title, const QString& text, int mode, bool hide)
    : QDialog(parent) {
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("PsetKeyEdit"));
    // The validator is owned by the edit and applies to typing and to insert().
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(validator_pattern(mode)), m_edit));
    // The echo matches the caller's field. setText is not checked by the validator, hence the
    // anchored full-match test that follows: with MODE_DIGITS, an incoming "12a" opens the dialog
    // with an empty edit.
    m_edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    // Text that the mode would not accept is not carried in.
    m_edit->setText(QRegularExpression(QStringLiteral("\\A(?:") + validator_pattern(mode) + QStringLiteral(")\\z"))
                            .match(text)
                            .hasMatch()
                        ? text
                        : QString());
    layout->addWidget(m_edit);
    m_keyboard = new tcSoftKeybdWidget(this);
    layout->addWidget(m_keyboard);
    connect(m_keyboard, &tcSoftKeybdWidget::sig_key_press, this, &tcPasswordKeybdDlg::slot_key_press);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

QString tcPasswordKeybdDlg::text() const { return m_edit->text(); }

void tcPasswordKeybdDlg::slot_key_press(char c) {
    // Backspace and Clear are the widget's control codes. Every other character goes through
    // insert(), which replaces any selection.
    if (c == tcSoftKeybdWidget::KEY_BACKSPACE) {
        m_edit->backspace();
    } else if (c == tcSoftKeybdWidget::KEY_CLEAR) {
        m_edit->clear();
    } else {
        // The validator turns away what the mode does not allow.
        m_edit->insert(QString(QChar::fromLatin1(c)));
    }
    // Focus returns to the edit because the keys never take it.
    m_edit->setFocus();
}
