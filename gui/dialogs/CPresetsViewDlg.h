// CPresetsViewDlg ("Preset View"): one preset's rows in a tree table.
// tcPresetsDiffDlg ("Preset Difference"): the difference report, with a
// button that prints it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QTreeWidget;
class QPlainTextEdit;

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
    tcPresetsDiffDlg(QWidget* parent, const QStringList& lines);
    QPlainTextEdit* text() const { return m_text; }

signals:
    void sig_print();

private:
    QPlainTextEdit* m_text;
};
