// tcAboutDlg: "About ZP90 Pro": the program's version and build, and the
// connected processor's name, address and versions (or that none is
// connected), with a Close button.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

// What the dialog shows of the processor; the window fills it.
struct tsAboutProcessor {
    bool connected = false;
    QString name, address;
    QStringList version_lines; // as the version dialog shows them
};

class tcAboutDlg : public QDialog {
    Q_OBJECT
public:
    tcAboutDlg(QWidget* parent, const tsAboutProcessor& processor);
    // The text lines shown, top to bottom.
    QStringList lines() const;
    static QString program_version();

signals:
    void sig_user_guide();

private:
    QList<QLabel*> m_labels;
};
