// Choice of the network interface the locator binds to: lists the adapters
// that have a usable IPv4 address and, when there is a choice to make (or
// always_ask), lets the user pick one. The adapter list comes from a source
// the application installs (the platform's interface list), so tests can
// give their own.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;

struct tsNicAdapter {
    QString name;
    QString description;
    QString address; // first IPv4 address, dotted-decimal
    QString gateway;
    int index = 0;
    int type = 0;
};

class tcNICSelectDlg : public QDialog {
    Q_OBJECT
public:
    // Fills `out` with every adapter; 0, or -1 when the list cannot be read.
    using tfAdapterSource = std::function<int(std::vector<tsNicAdapter>& out)>;
    // Shows a warning (title, text); a message box unless replaced.
    using tfWarn = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

    static void set_adapter_source(tfAdapterSource source);
    static void set_warn(tfWarn warn);

    explicit tcNICSelectDlg(QWidget* parent = nullptr);

    // Fills the list and runs the dialog when there is more than one usable
    // adapter or always_ask; with exactly one it stands as chosen at once
    // (Accepted). -1 (after a warning) when no adapter is usable.
    int ShowNetworkAdapters(bool always_ask);

    // The chosen adapter, valid after Accepted.
    const tsNicAdapter& chosen() const { return m_chosen; }
    // The usable adapters listed, in order.
    const std::vector<tsNicAdapter>& adapters() const { return m_usable; }
    QComboBox* combo() const { return m_combo; }

public slots:
    void onNICSelectOK();
    void onNICSelectCancel();

private:
    QComboBox* m_combo;
    std::vector<tsNicAdapter> m_usable;
    tsNicAdapter m_chosen;
};
