// tcFilePathsDlg: the "File Paths" report, a read-only rich-text view of
// the application's folders (label and path pairs).
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QTextEdit;

class tcFilePathsDlg : public QDialog {
    Q_OBJECT
public:
    explicit tcFilePathsDlg(const QList<QPair<QString, QString>>& paths, QWidget* parent = nullptr);

    // The report's HTML: three style rules, then one headed paragraph per
    // pair, or an error paragraph when fewer than two pairs are given.
    static QString html(const QList<QPair<QString, QString>>& paths);

    // Shows the report modally.
    static void show_paths(const QList<QPair<QString, QString>>& paths, QWidget* parent = nullptr);

    QTextEdit* view() const { return m_view; }

private:
    QTextEdit* m_view;
};
