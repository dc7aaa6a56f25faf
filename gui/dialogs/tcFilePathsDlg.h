// tcFilePathsDlg: the "File Paths" report. One row per folder (label and
// path pairs): the path, selectable for copying, and a button that opens the
// folder in the desktop's file manager (for a file, the folder holding it).
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QLineEdit;
class QPushButton;

class tcFilePathsDlg : public QDialog {
    Q_OBJECT
public:
    // Opens a URL in the desktop; true when the desktop took it.
    using tfOpener = std::function<bool(const QUrl&)>;

    explicit tcFilePathsDlg(const QList<QPair<QString, QString>>& paths, QWidget* parent = nullptr);

    // The report's HTML (for printing or copying): three style rules, then
    // one headed paragraph per pair, or an error paragraph when fewer than
    // two pairs are given.
    static QString html(const QList<QPair<QString, QString>>& paths);

    // Shows the report modally.
    static void show_paths(const QList<QPair<QString, QString>>& paths, QWidget* parent = nullptr);

    // The URL the row's button opens: the folder, or a file's folder.
    static QUrl folder_url(const QString& path);
    // Replaces the desktop opener (tests; default QDesktopServices::openUrl).
    void set_opener(tfOpener opener) { m_opener = std::move(opener); }

    int rows() const { return static_cast<int>(m_paths.size()); }
    QLineEdit* path_field(int row) const { return m_paths.value(row); }
    QPushButton* open_button(int row) const { return m_buttons.value(row); }

private:
    void open_row(int row);

    QList<QLineEdit*> m_paths;
    QList<QPushButton*> m_buttons;
    QList<QString> m_targets;
    tfOpener m_opener;
};
