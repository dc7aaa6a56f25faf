/*
 * Builds the File Paths dialog from label and path pairs. Each pair becomes a row with a read-only
 * path field and a Show or Open button, and clicking the button calls open_row with that row's
 * index. open_row turns the stored path into a folder URL through folder_url, checks that the
 * folder exists, and passes the URL to m_opener, which tests can replace. html renders the same
 * pairs as styled paragraphs, and show_paths runs the dialog modally. The three row lists are
 * appended together, so one index reaches the field, button and target of the same row.
 */
#include "tcFilePathsDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

tcFilePathsDlg::tcFilePathsDlg(const QList<QPair<QString, QString>>& paths, QWidget* parent)
    : QDialog(parent), m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setWindowTitle(QLatin1String(dialog_title::FILE_PATHS));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(10);
    // Fewer than two pairs count as no paths: a label is shown and no rows are built, so rows()
    // returns 0.
    if (paths.size() < 2) grid->addWidget(new QLabel(QStringLiteral("No paths found."), this), 0, 0);
    int longest = 0;
    for (int row = 0; row < paths.size() && paths.size() >= 2; ++row) {
        const auto& [label, path] = paths[row];
        auto* name = new QLabel(label + QLatin1Char(':'), this);
        auto* field = new QLineEdit(QDir::toNativeSeparators(path), this);
        field->setReadOnly(true);
        // Putting the cursor at the start shows the beginning of a long path rather than its end.
        field->setCursorPosition(0);
        field->setMinimumWidth(420);
        // Wide enough for the whole path where the screen allows it.
        longest = qMax(longest, field->fontMetrics().horizontalAdvance(field->text()) + 16);
        // Decided when the dialog is built: an existing file gets Show, and anything else gets
        // Open.
        const bool is_file = QFileInfo(path).isFile();
        auto* open = new QPushButton(is_file ? QStringLiteral("Show") : QStringLiteral("Open"), this);
        // Keeps the row button from becoming the default that Enter presses.
        open->setAutoDefault(false);
        open->setToolTip(is_file ? QStringLiteral("Open the folder holding this file in the file manager")
                                 : QStringLiteral("Open this folder in the file manager"));
        grid->addWidget(name, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(open, row, 2);
        m_paths << field;
        m_buttons << open;
        m_targets << path;
        // The row is captured by value; open_row looks up m_targets with it.
        connect(open, &QPushButton::clicked, this, [this, row] { open_row(row); });
    }
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // The fields' width plus the labels and buttons around them, at most
    // of a common screen's width.
    const int around = sizeHint().width() - 420;
    resize(qBound(720, longest + around, 1200), sizeHint().height());
}

QUrl tcFilePathsDlg::folder_url(const QString& path) {
    const QFileInfo fi(path);
    // A file resolves to its containing folder and anything else to its own absolute path;
    // relative paths resolve against the current directory.
    return QUrl::fromLocalFile(fi.isFile() ? fi.absolutePath() : fi.absoluteFilePath());
}

void tcFilePathsDlg::open_row(int row) {
    const QString path = m_targets.value(row);
    const QUrl url = folder_url(path);
    // A missing folder gets a warning instead of a URL that points nowhere being handed to the
    // desktop.
    if (!QFileInfo(url.toLocalFile()).isDir()) {
        QMessageBox::warning(this, QLatin1String(dialog_title::FILE_PATHS),
                             QStringLiteral("The folder \"%1\" does not exist.").arg(url.toLocalFile()));
        return;
    }
    // A null opener and a refused URL both lead to the same warning.
    if (!m_opener || !m_opener(url))
        QMessageBox::warning(this, QLatin1String(dialog_title::FILE_PATHS),
                             QStringLiteral("No file manager could open \"%1\".").arg(url.toLocalFile()));
}

QString tcFilePathsDlg::html(const QList<QPair<QString, QString>>& paths) {
    QString text;
    text += QStringLiteral("<style>#h1 { color:black; font-size:10pt; margin-top:10px; margin-bottom:0px; "
                           "margin-left:0px; } </style>\n");
    text += QStringLiteral("<style>#normal { color:black; font-size:9pt; margin-top:5px; margin-bottom:0px; "
                           "margin-left:15px; } </style>\n");
    text += QStringLiteral("<style>#error { color:red; font-size:9pt; margin-top:5px; margin-bottom:0px; "
                           "margin-left:15px; } </style>\n");
    // Uses the same fewer-than-two rule as the dialog.
    if (paths.size() < 2) {
        text += QStringLiteral("<p id=\"error\">No paths found.</p>\n");
        return text;
    }
    // Escaped so that a folder named "R&D" or "<old>" shows as it is.
    for (const auto& [label, path] : paths)
        text += QStringLiteral("<p id=\"h1\">") + label.toHtmlEscaped() + QStringLiteral(":</p><p id=\"normal\">") +
                path.toHtmlEscaped() + QStringLiteral("</p>\n");
    return text;
}

void tcFilePathsDlg::show_paths(const QList<QPair<QString, QString>>& paths, QWidget* parent) {
    tcFilePathsDlg dlg(paths, parent);
    dlg.exec();
}
