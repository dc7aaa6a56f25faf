/*
 * Builds a form with a preset number spin box, a name edit and OK/Cancel. When a slot-name
 * function is supplied, the dialog targets processor slots and refills the name whenever the
 * number changes; otherwise the number row is hidden. The spin box shows 1-based numbers while
 * number() returns the 0-based slot, and accept() closes only when check_preset_name accepts the
 * name.
 */
#include "dialogs/tcPresetSaveDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "model/tsParamEntry.h"

#include "presets/tcPresetName.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include <utility>

tcPresetSaveDlg::tcPresetSaveDlg(QWidget* parent, int first_slot, tfSlotName slot_name)
    : QDialog(parent), m_name(new QLineEdit(this)), m_number(new QSpinBox(this)), m_slot_name(std::move(slot_name)) {
    // An empty std::function selects the favourites form.
    const bool processor = static_cast<bool>(m_slot_name);
    setWindowTitle(QLatin1String(processor ? dialog_title::SAVE_TO_PROCESSOR : dialog_title::SAVE_TO_FAVORITES));
    m_name->setMaxLength(40);
    m_number->setRange(1, static_cast<int>(PRESET_COUNT));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Preset #:"), m_number);
    form->addRow(QStringLiteral("Name:"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &tcPresetSaveDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &tcPresetSaveDlg::reject);
    if (processor) {
        // Connected before setValue so that changing the number refills the name; this also
        // overwrites any name the user has typed.
        connect(m_number, QOverload<int>::of(&QSpinBox::valueChanged), this, &tcPresetSaveDlg::fill_name);
        // first_slot is 0-based; adding 1 and clamping give a valid shown number, so -1 shows as
        // 1.
        m_number->setValue(qBound(1, first_slot + 1, static_cast<int>(PRESET_COUNT)));
        // Also called directly, because setValue emits nothing when the value is already 1, the
        // range minimum.
        fill_name(m_number->value());
    } else {
        // The spin box is hidden but keeps its minimum value, so number() returns 0 in this form.
        m_number->hide();
        form->labelForField(m_number)->hide();
    }
    m_name->setFocus();
}

void tcPresetSaveDlg::fill_name(int shown_number) {
    if (!m_slot_name) return;
    QString text = m_slot_name(shown_number - 1);
    // An empty slot offers a default name: shown number 5 gives "PSET 005".
    if (text.isEmpty()) text = QString::asprintf("PSET %03d", shown_number);
    m_name->setText(text);
}

QString tcPresetSaveDlg::name() const { return m_name->text(); }
// Converts the shown 1-based number back to the slot index.
int tcPresetSaveDlg::number() const { return m_number->value() - 1; }

void tcPresetSaveDlg::accept() {
    std::string message;
    // When the name is refused, the check's message follows the warning's first line, and the
    // dialog stays open with focus on the name.
    if (!check_preset_name(m_name->text().toStdString(), message)) {
        QMessageBox::warning(this, QStringLiteral("Save preset"),
                             QStringLiteral("Illegal preset name\n") + QString::fromStdString(message));
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}
