// The access dialogs on their own: the code prompt with its keypad, the
// on-screen keyboard's modes, the front-panel password, the login password
// change and the access code with its permission classes.
#include "common/modal_script.h"
#include "common/qt_app.h"
#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcKeyboardExtension.h"
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcPasswordField.h"
#include "dialogs/tcPasswordKeybdDlg.h"
#include "dialogs/tcPswdEntryDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Turns Latin-1 text into the check value that tcPswdEntryDlg stores for a password, so each
// expectation can be compared with a value computed from plain text.
uint32_t crc(const char* text) { return tcPswdEntryDlg::password_crc(QString::fromLatin1(text)); }

class AccessDialogs : public ::testing::Test {
protected:
    // Each test builds real dialogs, so the shared Qt application has to exist before any widget
    // is made.
    void SetUp() override { zp90_test_app(); }
};

TEST_F(AccessDialogs, EmptyTextMeansNoPasswordAndOthersTheirCrc32) {
    // The empty text must give 0, because the other tests treat a check value of 0 as "no password
    // set".
    EXPECT_EQ(crc(""), 0u);
    // The IEEE 802.3 check value of "123456789".
    EXPECT_EQ(crc("123456789"), 0xCBF43926u);
    // Case matters: the CRC is taken over the exact characters.
    EXPECT_NE(crc("Secret"), crc("secret"));
}

TEST_F(AccessDialogs, KeypadKeysSendTheirCodesAndTypeIntoTheCodePrompt) {
    tcGuiLockCheckDlg dlg(nullptr, QStringLiteral("Restricted Access Code Required"));
    EXPECT_EQ(dlg.windowTitle(), "Restricted Access Code Required");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dlg.code_field()->echoMode(), QLineEdit::Password);
    // The spy is read and emptied once per click, so each recorded signal belongs to exactly one
    // key.
    QSignalSpy spy(dlg.keypad(), &tcKeyboardExtension::sig_keypress);
    // Each key face is paired with the integer the keypad sends: the digits and "." send their
    // ASCII codes (48, 49, 57, 46), and "BkSpace" sends Qt::Key_Backspace.
    const struct {
        const char* face;
        int code;
    } keys[] = {{"0", 48}, {"1", 49}, {"9", 57}, {".", 46}, {"BkSpace", 0x01000003}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.face);
        QPushButton* key = dlg.keypad()->key(QString::fromLatin1(k.face));
        ASSERT_NE(key, nullptr);
        QTest::mouseClick(key, Qt::LeftButton);
        ASSERT_EQ(spy.count(), 1);
        // takeFirst removes the signal just checked, so the count of 1 on the next pass proves
        // that the next click sent exactly one code.
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), k.code);
    }
    // "0", "1", "9", "." and a Backspace typed into the field.
    EXPECT_EQ(dlg.code_field()->text(), "019");
    EXPECT_EQ(dlg.code_crc(), crc("019"));
    // Clear empties the field: no code.
    dlg.slot_keypress(0x0100000B);
    EXPECT_TRUE(dlg.code_field()->text().isEmpty());
    // Once the field is empty, the code reverts to the no-password value of 0.
    EXPECT_EQ(dlg.code_crc(), 0u);
}

TEST_F(AccessDialogs, OnScreenKeyboardAcceptsOnlyTheCharactersOfItsMode) {
    // The string mixes a lowercase letter, an uppercase letter, a space, a digit, two punctuation
    // marks and another letter. Each mode's kept text shows which of these classes it lets
    // through.
    const char* const typed = "aZ 5#f-";
    const struct {
        int mode;
        const char* kept;
    } cases[] = {
        {1, "aZ5#f-"}, {2, "aZ 5f"}, {3, "aZ5f"},    {4, "aZ f"},     {5, "aZf"},
        {6, "5"},      {7, "a5f"},   {0, "aZ 5#f-"}, {42, "aZ 5#f-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The last argument is false here and true in the test below, where the editor then echoes
        // as Password.
        tcPasswordKeybdDlg dlg(nullptr, QStringLiteral("Keyboard"), QString(), c.mode, false);
        // Each character is fed through slot_key_press, one at a time, the same way a soft-key
        // press would arrive.
        for (const char* p = typed; *p; ++p) dlg.slot_key_press(*p);
        // Modes 0 and 42 keep everything, so an unknown mode number behaves like mode 0 rather
        // than refusing input.
        EXPECT_EQ(dlg.text(), QString::fromLatin1(c.kept));
    }
    // Text the mode cannot hold is not carried into the editor.
    tcPasswordKeybdDlg digits(nullptr, QStringLiteral("Keyboard"), QStringLiteral("ab"), 6, false);
    // The initial text "ab" holds no digit, and mode 6 keeps only "5" from the typed string, so it
    // arrives empty instead of partly filtered.
    EXPECT_TRUE(digits.text().isEmpty());
}

TEST_F(AccessDialogs, OnScreenKeyboardTypesShiftsDeletesAndClears) {
    tcPasswordKeybdDlg dlg(nullptr, QStringLiteral("Keyboard"), QStringLiteral("x"), 0, true);
    EXPECT_EQ(dlg.editor()->echoMode(), QLineEdit::Password);
    tcSoftKeybdWidget* kb = dlg.keyboard();
    QSignalSpy shift(kb, &tcSoftKeybdWidget::sig_shift);
    // Trace: the preset "x" plus the clicks q, Shift, Q and "!" give "xqQ!". The Q key only exists
    // once Shift has been pressed, as the ASSERT_NE checks.
    QTest::mouseClick(kb->key_for('q'), Qt::LeftButton);
    QTest::mouseClick(kb->shift_key(), Qt::LeftButton);
    ASSERT_EQ(shift.count(), 1);
    // sig_shift carries the new shift state. True means the first press turned shift on.
    EXPECT_TRUE(shift.takeFirst().at(0).toBool());
    ASSERT_NE(kb->key_for('Q'), nullptr);
    QTest::mouseClick(kb->key_for('Q'), Qt::LeftButton);
    QTest::mouseClick(kb->key_for('!'), Qt::LeftButton);
    EXPECT_EQ(dlg.text(), "xqQ!");
    // Backspace removes only the last character. Clear then empties the whole text, including the
    // preset "x".
    dlg.slot_key_press(tcSoftKeybdWidget::KEY_BACKSPACE);
    EXPECT_EQ(dlg.text(), "xqQ");
    dlg.slot_key_press(tcSoftKeybdWidget::KEY_CLEAR);
    EXPECT_TRUE(dlg.text().isEmpty());
}

TEST_F(AccessDialogs, PasswordFieldTakesKeypadCodesAndItsKeyboardsText) {
    tcPasswordField field(QStringLiteral("Keyboard"), tcPasswordKeybdDlg::MODE_ANY);
    field.slot_keypress('4');
    field.slot_keypress('2');
    EXPECT_EQ(field.text(), "42");
    // The same Qt::Key_Clear code as in the code prompt also empties this field.
    field.slot_keypress(0x0100000B);
    EXPECT_TRUE(field.text().isEmpty());
    // The keyboard button opens the on-screen keyboard; its OK fills the field.
    tcModalScript script([](QWidget* w) {
        if (auto* kb = qobject_cast<tcPasswordKeybdDlg*>(w)) {
            for (char c : {'a', 'b', '7'}) kb->slot_key_press(c);
            kb->accept();
        }
    });
    QTest::mouseClick(field.keyboard_button(), Qt::LeftButton);
    // Only the accepted keyboard's text reaches the field. It replaces the field's contents, which
    // were cleared above.
    EXPECT_EQ(field.text(), "ab7");
}

TEST_F(AccessDialogs, FrontPanelValueSelectsItsChoice) {
    const struct {
        int32_t value;
        int choice; // 0 disabled, 1 no password, 2 password
        const char* shown;
    } cases[] = {
        {10000, 1, ""}, {10001, 0, ""}, {20000, 0, ""}, {-1, 0, ""}, {7, 2, "0007"}, {0, 2, "0000"}, {9999, 2, "9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        tcFpPasswdDlg dlg(nullptr, c.value);
        EXPECT_EQ(dlg.windowTitle(), "Front Panel Password");
        EXPECT_EQ(dlg.disable_choice()->isChecked(), c.choice == 0);
        EXPECT_EQ(dlg.open_choice()->isChecked(), c.choice == 1);
        EXPECT_EQ(dlg.password_choice()->isChecked(), c.choice == 2);
        if (c.choice == 2) {
            EXPECT_EQ(dlg.password_field()->text(), QString::fromLatin1(c.shown));
        }
        // Unchanged, OK writes back the value of the choice.
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // On OK, "disabled" is written back as 10001 and "no password" as 10000, so an
        // out-of-range input of 20000 comes back as 10001. A password writes back the value it was
        // given.
        EXPECT_EQ(dlg.value(), c.choice == 0 ? 10001 : c.choice == 1 ? 10000 : c.value);
    }
}

TEST_F(AccessDialogs, FrontPanelPasswordWithZerosCanBeTypedAndMustHaveFourDigits) {
    tcFpPasswdDlg dlg(nullptr, 10000);
    // When the dialog opens on "no password", the password field is disabled until the password
    // choice is clicked.
    EXPECT_FALSE(dlg.password_field()->isEnabled());
    QTest::mouseClick(dlg.password_choice(), Qt::LeftButton);
    ASSERT_TRUE(dlg.password_choice()->isChecked());
    EXPECT_TRUE(dlg.password_field()->isEnabled());
    // The cursor is put at the start before typing, so that the leading zeros land where they
    // should.
    dlg.password_field()->setCursorPosition(0);
    QTest::keyClicks(dlg.password_field(), QStringLiteral("0007"));
    EXPECT_EQ(dlg.password_field()->text(), "0007");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // "0007" is stored as the number 7. The zeros live only in the four-digit display.
    EXPECT_EQ(dlg.value(), 7);

    // The keypad types too; two digits are refused with a message.
    tcFpPasswdDlg short_one(nullptr, 10000);
    short_one.password_choice()->setChecked(true);
    short_one.password_field()->setCursorPosition(0);
    QTest::mouseClick(short_one.keypad()->key(QStringLiteral("0")), Qt::LeftButton);
    QTest::mouseClick(short_one.keypad()->key(QStringLiteral("5")), Qt::LeftButton);
    EXPECT_EQ(short_one.password_field()->text(), "05");
    // The message box that refuses a short entry is modal. The script presses its OK so that
    // accept() can return.
    tcModalScript ok([](QWidget* w) { tcModalScript::press(w, QMessageBox::Ok); });
    short_one.accept();
    // After the refusal the dialog has not been accepted, so the user can correct the entry.
    EXPECT_NE(short_one.result(), QDialog::Accepted);
    EXPECT_TRUE(ok.saw("Front Panel Password|The front panel password must have four digits."));
}

// Change mode: answers each message box and records it.
class PasswordChange : public AccessDialogs {
protected:
    // The member is built for every test of this fixture. It presses OK on each message box and
    // keeps its "title|text" in the list that saw() and seen read.
    tcModalScript boxes{[](QWidget* w) { tcModalScript::press(w, QMessageBox::Ok); }};
};

TEST_F(PasswordChange, WrongCurrentPasswordIsRefusedAndCleared) {
    // The dialog is given the check value of "old" as the current password, and true for change
    // mode, in which the new and verify fields exist.
    tcPswdEntryDlg dlg(nullptr, crc("old"), true);
    EXPECT_EQ(dlg.windowTitle(), "Login Password");
    dlg.password_field()->setText(QStringLiteral("olt"));
    dlg.new_field()->setText(QStringLiteral("new"));
    dlg.verify_field()->setText(QStringLiteral("new"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.saw("Incorrect Password|Incorrect current password.\n"));
    // Only the wrong current password is cleared. The new and verify entries are kept for a retry.
    EXPECT_TRUE(dlg.password_field()->text().isEmpty());
    EXPECT_EQ(dlg.new_field()->text(), "new");
}

TEST_F(PasswordChange, MismatchedNewPasswordsAreRefusedAndCleared) {
    tcPswdEntryDlg dlg(nullptr, crc("old"), true);
    dlg.password_field()->setText(QStringLiteral("old"));
    dlg.new_field()->setText(QStringLiteral("new1"));
    dlg.verify_field()->setText(QStringLiteral("new2"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.saw("Incorrect Password|The new password did not match the verify password.\nPlease re-enter "
                          "the new password.\n"));
    // On a mismatch, the opposite holds: the current password stays, and both new fields are
    // emptied.
    EXPECT_EQ(dlg.password_field()->text(), "old");
    EXPECT_TRUE(dlg.new_field()->text().isEmpty());
    EXPECT_TRUE(dlg.verify_field()->text().isEmpty());
}

TEST_F(PasswordChange, RightCurrentAndMatchingNewGiveTheNewCheckValue) {
    // No password set yet: the current one is empty.
    tcPswdEntryDlg dlg(nullptr, 0u, false);
    dlg.new_field()->setText(QStringLiteral("fresh"));
    dlg.verify_field()->setText(QStringLiteral("fresh"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.check_value(), crc("fresh"));
    // A successful change shows no message box at all.
    EXPECT_TRUE(boxes.seen.isEmpty());
}

TEST_F(AccessDialogs, HidePasswordSwitchesEveryFieldsEcho) {
    tcPswdEntryDlg dlg(nullptr, 0u, false);
    for (QLineEdit* f : {dlg.password_field(), dlg.new_field(), dlg.verify_field()})
        EXPECT_EQ(f->echoMode(), QLineEdit::Normal);
    // One click on the hide box switches all three fields at once.
    QTest::mouseClick(dlg.hide_box(), Qt::LeftButton);
    EXPECT_TRUE(dlg.hide_password());
    for (QLineEdit* f : {dlg.password_field(), dlg.new_field(), dlg.verify_field()})
        EXPECT_EQ(f->echoMode(), QLineEdit::Password);
    // Entry mode has the one field, hidden as configured.
    tcPswdEntryDlg entry(nullptr, true);
    EXPECT_EQ(entry.new_field(), nullptr);
    EXPECT_EQ(entry.password_field()->echoMode(), QLineEdit::Password);
    entry.password_field()->setText(QStringLiteral("abc"));
    // In entry mode, check_value is the CRC of whatever is typed, so the caller can compare it
    // with the stored one.
    EXPECT_EQ(entry.check_value(), crc("abc"));
}

TEST_F(AccessDialogs, AccessDialogCollectsEveryClassIncludingMeterViews) {
    const struct {
        uint32_t bit;
        const char* text;
    } boxes[] = {
        {1, "Setting Changes"}, {2, "Preset Takes"}, {4, "Preset Saves"}, {16, "Screen Changes"}, {32, "Meter Views"}};
    // 0x12 is 2 | 16, the bits of Preset Takes and Screen Changes.
    tcPasswordDlg dlg(nullptr, 0x12 /* takes and screens */);
    EXPECT_EQ(dlg.windowTitle(), "GUI Access Code & Permissions");
    EXPECT_TRUE(dlg.code_field()->text().isEmpty());
    EXPECT_EQ(dlg.code_crc(), 0u);
    EXPECT_EQ(dlg.mask(), 0x12u);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.text);
        QCheckBox* box = dlg.box(b.bit);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), b.text);
        // Each box is unchecked first, so the click always checks it, whatever the starting mask
        // held. The mask must then contain that box's bit.
        box->setChecked(false);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(dlg.mask() & b.bit);
    }
    // Worked number: 1 + 2 + 4 + 16 + 32 = 0x37. Bit 8 has no box and stays clear.
    EXPECT_EQ(dlg.mask(), 0x37u);
    dlg.slot_keypress('1');
    dlg.slot_keypress('2');
    // The access dialog's code field takes keypad codes just as the code prompt does.
    EXPECT_EQ(dlg.code_crc(), crc("12"));
}

} // namespace
