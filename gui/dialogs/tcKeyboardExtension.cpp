/*
 * Builds a grid of keypad buttons that emit key codes, and turns such a code into key events on a
 * line edit, so a press on the pad edits the field as a real key would.
 */
#include "dialogs/tcKeyboardExtension.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct tsPadKey {
    const char* face;
    int code;
    int row, column;
};

// Telephone order, like the processor's own panel.
const tsPadKey k_keys[] = {
    {"1", '1', 0, 0}, {"2", '2', 0, 1}, {"3", '3', 0, 2}, {"4", '4', 1, 0},
    {"5", '5', 1, 1}, {"6", '6', 1, 2}, {"7", '7', 2, 0}, {"8", '8', 2, 1},
    {"9", '9', 2, 2}, {".", '.', 3, 0}, {"0", '0', 3, 1}, {"BkSpace", Qt::Key_Backspace, 3, 2},
};

} // namespace

tcKeyboardExtension::tcKeyboardExtension(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (const tsPadKey& k : k_keys) {
        auto* button = new QPushButton(QString::fromLatin1(k.face), this);
        // The object name "key_" plus the face is what key() looks up with findChild.
        button->setObjectName(QStringLiteral("key_") + QString::fromLatin1(k.face));
        // Pressing a key must leave the focus in the field it types into.
        button->setFocusPolicy(Qt::NoFocus);
        // Keeps the keys from becoming the dialog's default button, so Enter does not trigger one.
        button->setAutoDefault(false);
        button->setMinimumSize(44, 30);
        const int code = k.code;
        connect(button, &QPushButton::clicked, this, [this, code] { emit sig_keypress(code); });
        grid->addWidget(button, k.row, k.column);
    }
}

QPushButton* tcKeyboardExtension::key(const QString& face) const {
    return findChild<QPushButton*>(QStringLiteral("key_") + face);
}

void zp90_keypad_to_field(QLineEdit* field, int key_code) {
    if (!field) return;
    if (key_code == Qt::Key_Clear) {
        field->clear();
        return;
    }
    // Printable codes carry their character; Backspace and the like none.
    const QString text = key_code >= 0x20 && key_code < 0x7F ? QString(QChar(key_code)) : QString();
    // Sent, not posted: the field has handled both events before the function returns.
    QKeyEvent press(QEvent::KeyPress, key_code, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key_code, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}
