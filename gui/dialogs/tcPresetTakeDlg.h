// tcPresetTakeDlg: picks the preset to put on air. One tree holds the
// processor presets in use (under "ZP90") and the favourite folders with
// their preset files (under "favorites"); a double-click on a preset or a
// file takes it at once, a folder only opens or closes.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

#include "model/tsParamEntry.h"
#include "model/tsPresetSummary.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class tcPresetTakeDlg : public QDialog {
    Q_OBJECT
public:
    // Lists the in-use presets of `summaries` and the folder tree below
    // `favorites`; `packages` are the installed package folders (top-level
    // names below `favorites`). `browse_folder` is where "From File..."
    // starts.
    tcPresetTakeDlg(QWidget* parent, const std::array<tsPresetSummary, PRESET_COUNT>& summaries,
                    const QString& favorites, const QStringList& packages, QString browse_folder);

    // After accept: the processor preset (0..79), or -1 when a file was
    // chosen (then file() holds its path).
    int number() const { return m_number; }
    QString file() const { return m_file; }

    QTreeWidget* tree() const { return m_tree; }
    // The top items: the processor's presets and the favourites root.
    QTreeWidgetItem* processor_item() const { return m_processor; }
    QTreeWidgetItem* favorites_item() const { return m_favorites; }

public slots:
    // Takes the current item when it is a preset or a file.
    void accept() override;
    void choose_file();

private:
    // Sets the result from `item`; false when the item is not takeable.
    bool pick(const QTreeWidgetItem* item);
    void update_take_button();

    QTreeWidget* m_tree;
    QTreeWidgetItem* m_processor = nullptr;
    QTreeWidgetItem* m_favorites = nullptr;
    QPushButton* m_take = nullptr;
    QString m_browse;
    QString m_file;
    int m_number = -1;
};
