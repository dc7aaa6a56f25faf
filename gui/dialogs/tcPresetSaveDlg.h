// tcPresetSaveDlg: asks for the name (and, when saving to the processor,
// the preset number) under which the live preset is saved. The name is
// checked on OK; a bad name is explained and the dialog stays open.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QSpinBox;

class tcPresetSaveDlg : public QDialog {
    Q_OBJECT
public:
    // The name shown for a slot (0..79): the preset's name, or empty for an
    // empty slot (then "PSET %03d" is offered).
    using tfSlotName = std::function<QString(int)>;

    // Processor form ("Save as Preset in ZP90") when slot_name is given,
    // favourites form ("Save as Preset in Favorites") otherwise.
    tcPresetSaveDlg(QWidget* parent, int first_slot, tfSlotName slot_name);

    QString name() const;
    // 0..79.
    int number() const;

    QLineEdit* name_edit() const { return m_name; }
    QSpinBox* number_box() const { return m_number; }

public slots:
    void accept() override;

private:
    void fill_name(int shown_number);

    QLineEdit* m_name;
    QSpinBox* m_number;
    tfSlotName m_slot_name;
};
