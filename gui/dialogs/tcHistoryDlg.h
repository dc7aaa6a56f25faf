// The change history of the current processor: newest first, filtered by
// parameter and source, exported as CSV; a selected record is undone when
// it is this window's latest step, or set back to its old value after a
// question. The dialog reads and asks through tcHistoryAccess only.
#pragma once

#include "history/tsHistoryRecord.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// What the history window reads and what it may ask for (GUI thread).
class tcHistoryAccess {
public:
    virtual ~tcHistoryAccess() = default;
    virtual QString device() const = 0;
    // Every record of the current processor, oldest first; 0 or -1 with why.
    virtual int read(std::vector<tsHistoryRecord>& out, QString& why) = 0;
    // True when `step` is the step undo would take back now.
    virtual bool can_undo_step(uint64_t step) const = 0;
    virtual int undo_step(uint64_t step) = 0;
    // Writes the record's old value back as an edit of this window.
    virtual int set_back(const tsHistoryRecord& record) = 0;
};

class tcHistoryDlg : public QDialog {
    Q_OBJECT
public:
    tcHistoryDlg(tcHistoryAccess& access, QWidget* parent = nullptr);

    // Reads the file again and shows it with the current filters.
    void refresh();
    // The records shown, newest first.
    const std::vector<tsHistoryRecord>& shown() const { return m_shown; }
    QTableWidget* table() const { return m_table; }
    QLineEdit* param_filter() const { return m_param; }
    QComboBox* source_filter() const { return m_source; }
    QPushButton* undo_button() const { return m_undo; }
    QPushButton* set_back_button() const { return m_set_back; }
    // Writes the shown records to `path` as CSV; 0 or -1.
    int export_csv(const QString& path, QString& why) const;

private:
    void show_filtered();
    void update_buttons();
    const tsHistoryRecord* selected() const;
    void on_undo();
    void on_set_back();
    void on_export();

    tcHistoryAccess& m_access;
    std::vector<tsHistoryRecord> m_all;
    std::vector<tsHistoryRecord> m_shown;
    QLineEdit* m_param = nullptr;
    QComboBox* m_source = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_set_back = nullptr;
};
