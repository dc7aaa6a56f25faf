// tcPresetTakeDlg: picks the preset to put on air, either a processor
// preset from the list or a preset file.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

#include "model/tsPresetSummary.h"

class QListWidget;

class tcPresetTakeDlg : public QDialog {
    Q_OBJECT
public:
    // Lists the in-use presets of `summaries`; `file_folder` is where the
    // file chooser starts.
    tcPresetTakeDlg(QWidget* parent, const std::array<tsPresetSummary, 80>& summaries, QString file_folder);

    // After accept: the processor preset (0..79), or -1 when a file was
    // chosen (then file() holds its path).
    int number() const { return m_number; }
    QString file() const { return m_file; }

    QListWidget* list() const { return m_list; }

public slots:
    void accept() override;
    void choose_file();

private:
    QListWidget* m_list;
    QString m_folder;
    QString m_file;
    int m_number = -1;
};
