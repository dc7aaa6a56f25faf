#include "tcFilePathsDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QApplication>
#include <QIcon>
#include <QTextEdit>
#include <QVBoxLayout>

tcFilePathsDlg::tcFilePathsDlg(const QList<QPair<QString, QString>>& paths, QWidget* parent)
    : QDialog(parent), m_view(new QTextEdit(this)) {
    setWindowTitle(QLatin1String(dialog_title::FILE_PATHS));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setReadOnly(true);
    m_view->setHtml(html(paths));
    layout->addWidget(m_view);
}

QString tcFilePathsDlg::html(const QList<QPair<QString, QString>>& paths) {
    QString text;
    text += QStringLiteral("<style>#h1 { color:black; font-size:10pt; margin-top:10px; margin-bottom:0px; "
                           "margin-left:0px; } </style>\n");
    text += QStringLiteral("<style>#normal { color:black; font-size:9pt; margin-top:5px; margin-bottom:0px; "
                           "margin-left:15px; } </style>\n");
    text += QStringLiteral("<style>#error { color:red; font-size:9pt; margin-top:5px; margin-bottom:0px; "
                           "margin-left:15px; } </style>\n");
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
