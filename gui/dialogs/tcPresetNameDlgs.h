// The small name dialogs of the preset library: "New Folder" (checks the
// folder name on OK and stays open on a bad one) and the rename dialog.
#pragma once

#include <QDialog>

class QLineEdit;

class PresetsNewFolderDlg : public QDialog {
    Q_OBJECT
public:
    explicit PresetsNewFolderDlg(QWidget* parent);
    QString name() const;
    QLineEdit* name_edit() const { return m_name; }
    // Empty when `name` is a usable folder name, else the refusal text.
    static QString check_name(const QString& name);

public slots:
    void accept() override;

private:
    QLineEdit* m_name;
};

class CPresetRenameDlg : public QDialog {
    Q_OBJECT
public:
    CPresetRenameDlg(QWidget* parent, const QString& title, const QString& name, int max_length);
    QString name() const;
    QLineEdit* name_edit() const { return m_name; }

private:
    QLineEdit* m_name;
};
