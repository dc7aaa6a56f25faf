/*
 * Lists network adapters through an installable source, keeps those with a usable IPv4 address,
 * and lets the user choose one in a combo box. The source and the warning hook are process-wide
 * statics set before use. ShowNetworkAdapters fills the combo and m_usable side by side, so a
 * combo index is also an index into m_usable, and onNICSelectOK reads the choice back through it.
 */
#include "dialogs/tcNICSelectDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "os/tcPrint.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Empty until set_adapter_source is called; ShowNetworkAdapters then treats the list as
// unreadable.
tcNICSelectDlg::tfAdapterSource& adapter_source() {
    static tcNICSelectDlg::tfAdapterSource source;
    return source;
}

// Defaults to a modal warning box; set_warn replaces it for every dialog.
tcNICSelectDlg::tfWarn& warn_hook() {
    static tcNICSelectDlg::tfWarn warn = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    return warn;
}

// A dotted-decimal IPv4 address other than 0.0.0.0.
bool usable(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    int sum = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 3 || v < 0 || v > 255 || p.startsWith(QLatin1Char('+'))) return false;
        sum += v;
    }
    return sum != 0;
}

} // namespace

void tcNICSelectDlg::set_adapter_source(tfAdapterSource source) { adapter_source() = std::move(source); }
void tcNICSelectDlg::set_warn(tfWarn warn) { warn_hook() = std::move(warn); }

tcNICSelectDlg::tcNICSelectDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QLatin1String(dialog_title::NETWORK_INTERFACES));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select the interface connected to the TLNK network:"), this));
    m_combo = new QComboBox(this);
    m_combo->setMinimumWidth(320);
    layout->addWidget(m_combo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectOK);
    connect(cancel, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectCancel);
}

int tcNICSelectDlg::ShowNetworkAdapters(bool always_ask) {
    const QString app = QCoreApplication::applicationName();
    // Both lists are cleared so a repeated call does not add the adapters twice.
    m_combo->clear();
    m_usable.clear();
    std::vector<tsNicAdapter> all;
    if (!adapter_source() || adapter_source()(all) != 0) {
        os_print("No Adapters Found");
        warn_hook()(this, app, QStringLiteral("No Adapters Found! Please check if Network hardware is installed."));
        return -1;
    }
    for (const auto& a : all) {
        if (!usable(a.address)) {
            os_print("Adapter has No/Invalid IP Address [%s]- %s", a.address.toUtf8().constData(),
                     a.description.toUtf8().constData());
            continue;
        }
        m_combo->addItem(QStringLiteral("%1 [%2]").arg(a.description, a.address), a.address);
        os_print("Found [%s] - %s", a.address.toUtf8().constData(), a.description.toUtf8().constData());
        // The first usable adapter is preset as chosen; the single-adapter shortcut below and OK
        // with no current index rely on it.
        if (m_usable.empty()) m_chosen = a;
        m_usable.push_back(a);
    }
    if (m_usable.empty()) {
        os_print("No valid adapter Found.");
        warn_hook()(this, app, QStringLiteral("No valid adapter Found. Check Network Adapter Configuration"));
        return -1;
    }
    m_combo->setCurrentIndex(0);
    // With one usable adapter and always_ask false no window is shown; with always_ask true it is
    // shown even then.
    if (m_usable.size() == 1 && !always_ask) return QDialog::Accepted;
    return exec();
}

void tcNICSelectDlg::onNICSelectOK() {
    const int i = m_combo->currentIndex();
    // Index -1 (no current item) keeps the adapter chosen earlier.
    if (i >= 0 && static_cast<size_t>(i) < m_usable.size()) m_chosen = m_usable[static_cast<size_t>(i)];
    accept();
}

void tcNICSelectDlg::onNICSelectCancel() { reject(); }
