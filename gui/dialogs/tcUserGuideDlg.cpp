/*
 * Shows the built-in Markdown user guide in a QTextBrowser, with Close, Back and Contents buttons.
 */
#include "dialogs/tcUserGuideDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

QUrl tcUserGuideDlg::guide_url() { return QUrl(QStringLiteral("qrc:/docs/user-guide.md")); }

tcUserGuideDlg::tcUserGuideDlg(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    // Registers the guide resource before its qrc URL is loaded below.
    Q_INIT_RESOURCE(guide);
    setWindowTitle(QLatin1String(dialog_title::USER_GUIDE));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Links between the guide's pages stay inside; web links go to the
    // desktop's browser.
    m_browser->setOpenExternalLinks(true);
    // The type is given so the resource is rendered as Markdown, not as plain text or HTML.
    m_browser->setSource(guide_url(), QTextDocument::MarkdownResource);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* back = box->addButton(QStringLiteral("Back"), QDialogButtonBox::ActionRole);
    QPushButton* home = box->addButton(QStringLiteral("Contents"), QDialogButtonBox::ActionRole);
    back->setEnabled(false);
    // Back follows the browser's history: it is disabled on the first page and enabled once a link
    // has been followed.
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    // Contents reloads the guide's start page.
    connect(home, &QPushButton::clicked, m_browser, [this] { m_browser->setSource(guide_url()); });
    // Close has the reject role, so it closes the dialog as rejected.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    resize(820, 640);
}
