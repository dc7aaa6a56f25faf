// tcUserGuideDlg: the user guide (docs/user-guide.md, built into the
// program as a resource) in a browser with back and forward, offline.
#pragma once

#include <QDialog>

class QTextBrowser;

class tcUserGuideDlg : public QDialog {
    Q_OBJECT
public:
    explicit tcUserGuideDlg(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return m_browser; }
    // The guide's resource URL.
    static QUrl guide_url();

private:
    QTextBrowser* m_browser;
};
