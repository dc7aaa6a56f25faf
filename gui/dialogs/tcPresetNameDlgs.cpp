/*
 * Provides the preset library's folder-name and rename dialogs, each a single line edit in a form
 * with the OK/Cancel row from ok_cancel. The folder dialog overrides accept to validate the name
 * with check_name; the rename dialog returns whatever text is in the edit.
 */
#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcDialogTitles.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Appends the button row below the form's fields and wires OK and Cancel to accept and reject.
// Because these are virtual, an override such as PresetsNewFolderDlg::accept is the one reached.
QDialogButtonBox* ok_cancel(QDialog* dlg, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

} // namespace

PresetsNewFolderDlg::PresetsNewFolderDlg(QWidget* parent) : QDialog(parent), m_name(new QLineEdit(this)) {
    setWindowTitle(QLatin1String(dialog_title::NEW_FOLDER));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Folder Name:"), m_name);
    m_name->setMaxLength(64);
    ok_cancel(this, form);
    m_name->setFocus();
}

QString PresetsNewFolderDlg::name() const { return m_name->text(); }

QString PresetsNewFolderDlg::check_name(const QString& name) {
    // The space check runs first, so " abc" gets the space message even though all its characters
    // are allowed.
    if (name.startsWith(' ') || name.endsWith(' '))
        return QStringLiteral("A folder name cannot start or end with a space.");
    for (QChar c : name) {
        // Only ASCII letters, digits, space, '_' and '#' pass; any other code unit, non-ASCII
        // letters included, fails. Example: "Drums #2" passes and "Drums-2" fails. An empty name
        // passes this check.
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' ||
                        u == '_' || u == '#';
        if (!ok) return QStringLiteral("There are invalid characters in the name.\nUse characters A-Z a-z _ # space");
    }
    return QString();
}

void PresetsNewFolderDlg::accept() {
    const QString text = m_name->text();
    // OK with an empty name does nothing: no message is shown and the dialog stays open.
    if (text.isEmpty()) return;
    const QString why = check_name(text);
    if (!why.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("New Folder"), why);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

CPresetRenameDlg::CPresetRenameDlg(QWidget* parent, const QString& title, const QString& name, int max_length)
    : QDialog(parent), m_name(new QLineEdit(this)) {
    setWindowTitle(title);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name:"), m_name);
    // A max_length of 0 or less keeps the line edit's default limit. The limit is set before the
    // text, so a longer name is cut to it.
    if (max_length > 0) m_name->setMaxLength(max_length);
    m_name->setText(name);
    // Selecting the whole name lets the first keystroke replace it.
    m_name->selectAll();
    ok_cancel(this, form);
    m_name->setFocus();
}

QString CPresetRenameDlg::name() const { return m_name->text(); }
