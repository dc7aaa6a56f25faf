// CPresetsViewDlg ("Preset View"): one preset's rows in a tree table.
// tcPresetsDiffDlg ("Preset Difference"): the difference report, with a
// button that prints it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QTreeWidget;
class QCheckBox;
class QLabel;
class QTableWidget;

class CPresetsViewDlg : public QDialog {
    Q_OBJECT
public:
    CPresetsViewDlg(QWidget* parent, const std::vector<std::string>& columns,
                    const std::vector<std::vector<std::string>>& rows);
    QTreeWidget* table() const { return m_table; }

private:
    QTreeWidget* m_table;
};

class tcPresetsDiffDlg : public QDialog {
    Q_OBJECT
public:
    // `lines`: the difference report's lines (marker, label, and the two
    // values, tab-separated); the first gives the two preset names.
    tcPresetsDiffDlg(QWidget* parent, const QStringList& lines);
    QTableWidget* table() const { return m_table; }
    QCheckBox* only_differences() const { return m_only; }
    // Whether row `row` of the table holds values that differ.
    bool row_differs(int row) const;

signals:
    void sig_print();

private:
    void update_rows();
    QTableWidget* m_table;
    QCheckBox* m_only;
    QLabel* m_count;
};
