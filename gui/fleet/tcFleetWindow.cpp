/*
 * The fleet window: one monitor session and one preset grabber per device, sorted by name, shown
 * through tcFleetModel in a table. A poll timer drives the sessions and a paint timer copies their
 * statuses into the model. The take and store actions confirm a plan, send commands to the
 * selected units, then use confirm_units and wait_all to keep events flowing until each unit
 * reports the result or the wait ends. Questions and reports go through the m_confirm and m_report
 * function members rather than straight to message boxes.
 */
#include "fleet/tcFleetWindow.h"

#include "fleet/tcFleetModel.h"
#include "model/tcParamIds.h"
#include "monitor/tcEventLog.h"
#include "model/tcSettings.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetTransfer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cctype>

namespace {

QString unit_name(const tcMonitorSession& s) { return QString::fromStdString(s.device().name); }
// Turns a 0-based slot into three 1-based digits: 4 gives "005".
QString slot_text(int n) { return QString::asprintf("%03d", n + 1); }

// Names in the order people expect: without regard to case, and runs of
// digits by their value, so "FM 2" comes before "FM 10".
bool name_before(const std::string& a, const std::string& b) {
    // Walks both names together. Runs of digits are compared by value, everything else letter by
    // letter without case; the first difference decides.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            // Leading zeros are skipped, so a longer remaining run is the larger number: "10"
            // against "9" compares lengths 2 and 1 and puts 9 first. Equal lengths fall back to
            // comparing the digits as text.
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] == '0') ++ei;
            while (ej < b.size() && b[ej] == '0') ++ej;
            size_t ni = ei, nj = ej;
            while (ni < a.size() && std::isdigit(static_cast<unsigned char>(a[ni]))) ++ni;
            while (nj < b.size() && std::isdigit(static_cast<unsigned char>(b[nj]))) ++nj;
            if (ni - ei != nj - ej) return ni - ei < nj - ej;
            const int c = a.compare(ei, ni - ei, b, ej, nj - ej);
            if (c != 0) return c < 0;
            i = ni;
            j = nj;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other in this ordering, the shorter one comes first.
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // The final plain comparison orders names that differ only in case or leading zeros, such as
    // "FM 02" and "FM 2", so the order is strict and repeatable.
    return a < b;
}

} // namespace

tcFleetWindow::tcFleetWindow(const std::vector<tsMonitorDevice>& devices, const tsFleetOptions& options,
                             QWidget* parent)
    : QMainWindow(parent), m_opt(options), m_notify(options.notifications) {
    setWindowTitle(QStringLiteral("Fleet"));
    // Closing only hides the window; the owner keeps it and its sessions alive.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // No event log exists unless a folder is configured; monitor_event checks for this.
    if (!m_opt.events_folder.empty()) m_events = std::make_unique<tcEventLog>(m_opt.events_folder);
    tcMonitorHost* host = this;
    std::vector<tsMonitorDevice> sorted = devices;
    // stable_sort keeps the configured order for names that compare equal.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const tsMonitorDevice& a, const tsMonitorDevice& b) { return name_before(a.name, b.name); });
    for (const auto& d : sorted) {
        // Grabbers and sessions are added in step, so index i of each is row i everywhere. Each
        // session holds a raw pointer into a grabber owned by m_grabbers.
        m_grabbers.push_back(std::make_unique<tcPresetGrabber>());
        m_sessions.push_back(std::make_unique<tcMonitorSession>(d, host, m_opt.intervals, m_opt.limits));
        m_sessions.back()->set_preset_fetch(m_grabbers.back().get());
    }

    m_model = new tcFleetModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    // The delegate is parented to the table, which frees it.
    m_table->setItemDelegateForColumn(tcFleetModel::COL_METERS, new tcFleetMeterDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(tcFleetModel::COL_ALARMS, QHeaderView::Stretch);
    m_table->setColumnWidth(tcFleetModel::COL_DEVICE, 200);
    m_table->setColumnWidth(tcFleetModel::COL_LINK, 100);
    m_table->setColumnWidth(tcFleetModel::COL_PRESET, 190);
    m_table->setColumnWidth(tcFleetModel::COL_METERS, 170);
    m_table->setColumnWidth(tcFleetModel::COL_CHANGED, 90);
    setCentralWidget(m_table);
    // The model's row index is the session index, because paint_rows fills the model in m_sessions
    // order.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit sig_open_device(unit_name(session(index.row())));
    });

    QToolBar* bar = addToolBar(QStringLiteral("Actions"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("Take preset N..."), this, &tcFleetWindow::ask_take);
    bar->addAction(QStringLiteral("Store file to slot N..."), this, &tcFleetWindow::ask_store);
    bar->addAction(QStringLiteral("Compare"), this, &tcFleetWindow::ask_compare);
    bar->addAction(QStringLiteral("Backup..."), this, &tcFleetWindow::ask_backup);
    bar->addSeparator();
    m_notify_action = bar->addAction(QStringLiteral("Notifications"));
    m_notify_action->setCheckable(true);
    m_notify_action->setChecked(m_notify);
    connect(m_notify_action, &QAction::toggled, this, &tcFleetWindow::set_notifications);

    m_summary = new QLabel(this);
    statusBar()->addWidget(m_summary, 1);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_tray->setToolTip(QStringLiteral("ZP90 Pro fleet"));
        m_tray->show();
    }

    // Every action asks and reports through these two members only, so replacing them changes all
    // dialogs at once.
    m_confirm = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    m_report = [this](const QString& title, const QStringList& lines) {
        QMessageBox::information(this, title, lines.join(QLatin1Char('\n')));
    };

    // Sessions start before the timers. The first paint runs at once so the table is filled before
    // the first tick. The height allows for up to 16 rows: 5 rows give 120 + 150 = 270.
    for (auto& s : m_sessions) s->start();
    m_poll_timer = new QTimer(this);
    connect(m_poll_timer, &QTimer::timeout, this, &tcFleetWindow::poll);
    m_poll_timer->start(m_opt.poll_ms);
    m_paint_timer = new QTimer(this);
    connect(m_paint_timer, &QTimer::timeout, this, &tcFleetWindow::paint_rows);
    m_paint_timer->start(m_opt.paint_ms);
    paint_rows();
    resize(980, 120 + 30 * std::min(row_count(), 16));
}

tcFleetWindow::~tcFleetWindow() {
    // Sessions end before the model and the view they feed.
    for (auto& s : m_sessions) s->stop();
}

void tcFleetWindow::set_notifications(bool on) {
    m_notify = on;
    // The check skips setChecked when the action already shows `on`, so a call that came from the
    // action's own toggled signal does not trigger another.
    if (m_notify_action && m_notify_action->isChecked() != on) m_notify_action->setChecked(on);
}

void tcFleetWindow::poll() {
    for (auto& s : m_sessions) s->poll_now();
}

void tcFleetWindow::paint_rows() {
    std::vector<tsMonitorStatus> all;
    all.reserve(m_sessions.size());
    int online = 0, alarmed = 0;
    for (auto& s : m_sessions) {
        all.push_back(s->status());
        // `up` adds one per connected unit.
        online += all.back().up;
        for (const auto& a : all.back().alarms)
            if (a.active) {
                ++alarmed;
                break;
            }
    }
    m_model->update(all);
    m_summary->setText(
        QStringLiteral("%1 processors, %2 online, %3 in alarm").arg(row_count()).arg(online).arg(alarmed));
}

void tcFleetWindow::monitor_event(const tsMonitorEvent& e) {
    // Sessions are polled on the GUI thread, so this runs there too.
    if (m_events) m_events->monitor_event(e);
    // Every event reaches the log; only a raised alarm goes further, to the signal and the tray
    // message.
    if (e.kind != tsMonitorEvent::ALARM_RAISED) return;
    const QString text = QString::fromStdString(e.detail);
    emit sig_alarm_raised(QString::fromStdString(e.device), text);
    if (m_notify && m_tray) m_tray->showMessage(QStringLiteral("ZP90 alarm"), text, QSystemTrayIcon::Warning);
}

std::vector<int> tcFleetWindow::selected_rows() const {
    std::vector<int> rows;
    // Sorting makes the row order independent of the order in which rows were selected, so plans,
    // results and reports all line up.
    for (const QModelIndex& i : m_table->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Checks `pred` before each pause and stops as soon as it holds or action_wait_ms has passed. Each
// pass handles all events, user input included, for at most 20 ms and then sleeps 5 ms.
void tcFleetWindow::wait_all(const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < m_opt.action_wait_ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void tcFleetWindow::ask_take() {
    if (selected_rows().empty()) {
        m_report(QStringLiteral("Take preset"), {QStringLiteral("Select the processors first.")});
        return;
    }
    bool ok = false;
    const int n =
        QInputDialog::getInt(this, QStringLiteral("Take preset"), QStringLiteral("Preset number:"), 1, 1, 80, 1, &ok);
    if (ok) take_selected(n - 1);
}

void tcFleetWindow::ask_store() {
    if (selected_rows().empty()) {
        m_report(QStringLiteral("Store file to slot"), {QStringLiteral("Select the processors first.")});
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Store file to slot"), QString(),
                                                      QStringLiteral("Preset files (*.zp90)"));
    if (path.isEmpty()) return;
    bool ok = false;
    const int n = QInputDialog::getInt(this, QStringLiteral("Store file to slot"), QStringLiteral("Slot number:"), 1, 1,
                                       80, 1, &ok);
    if (ok) store_selected(path, n - 1);
}

QStringList tcFleetWindow::take_selected(int n) {
    const QString title = QStringLiteral("Take preset %1").arg(slot_text(n));
    const std::vector<int> rows = selected_rows();
    // An empty selection or a slot outside 0..79 does nothing and asks nothing.
    if (rows.empty() || n < 0 || n >= 80) return {};
    QStringList plan;
    for (int r : rows) {
        tsPresetSummary sum{};
        session(r).summaries().get(static_cast<size_t>(n), sum);
        // The plan shows what each unit holds in that slot now; the same checks run again before
        // sending, in case a unit changed meanwhile.
        const QString what = !session(r).online() ? QStringLiteral("(offline)")
                             : sum.in_use         ? QString::fromStdString(sum.name_text())
                                                  : QStringLiteral("(empty)");
        plan << QStringLiteral("%1: %2 %3").arg(unit_name(session(r)), slot_text(n), what);
    }
    if (!m_confirm(title, QStringLiteral("Take preset %1 on these processors?\n\n%2")
                              .arg(slot_text(n), plan.join(QLatin1Char('\n')))))
        return {};

    std::vector<int> sent;
    std::vector<QString> result(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        tcMonitorSession& s = session(rows[k]);
        tsPresetSummary sum{};
        s.summaries().get(static_cast<size_t>(n), sum);
        if (!s.online() || !s.iface())
            result[k] = QStringLiteral("not done: offline");
        else if (!sum.in_use)
            result[k] = QStringLiteral("not done: preset %1 is empty").arg(slot_text(n));
        else {
            // The last argument of the take command is 0 when GLOBAL_ID_SYS_FOLLOW is set,
            // otherwise 2.
            const bool follow = s.model().globals().get_bool(GLOBAL_ID_SYS_FOLLOW);
            if (s.iface()->send_pset_take(s.model().live().current_slot(), static_cast<uint16_t>(n), follow ? 0 : 2) !=
                0)
                result[k] = QStringLiteral("not done: the link failed");
            else
                sent.push_back(static_cast<int>(k));
        }
    }
    // Polls the unit first so its status is fresh. Confirmed means the unit now runs preset n with
    // no local changes.
    auto taken = [&](size_t k) {
        tcMonitorSession& s = session(rows[k]);
        s.poll_now();
        const tsMonitorStatus st = s.status();
        return st.preset_number == n && !st.preset_changed;
    };
    return confirm_units(title, rows, sent, result, taken, QStringLiteral("taken"));
}

QStringList tcFleetWindow::store_selected(const QString& path, int n) {
    const QString title = QStringLiteral("Store file to slot %1").arg(slot_text(n));
    const std::vector<int> rows = selected_rows();
    if (rows.empty() || n < 0 || n >= 80) return {};
    SETTINGS set;
    tsPresetSummary file_sum{};
    std::string why;
    // The file is read once, before any question; a read failure is reported and returned, and
    // nothing is sent.
    if (load_preset_file(path.toStdString(), file_sum, set, &why) != PRESET_FILE_OK) {
        const QStringList lines{QStringLiteral("Cannot read %1: %2").arg(path, QString::fromStdString(why))};
        m_report(title, lines);
        return lines;
    }
    QStringList plan;
    for (int r : rows) {
        tsPresetSummary sum{};
        session(r).summaries().get(static_cast<size_t>(n), sum);
        plan << QStringLiteral("%1: slot %2 %3%4")
                    .arg(unit_name(session(r)), slot_text(n),
                         sum.in_use ? QString::fromStdString(sum.name_text()) : QStringLiteral("(empty)"),
                         sum.locked ? QStringLiteral(" (locked)") : QString());
    }
    if (!m_confirm(title,
                   QStringLiteral("Store \"%1\" into slot %2 of these processors?\n\n%3")
                       .arg(QString::fromStdString(file_sum.name_text()), slot_text(n), plan.join(QLatin1Char('\n')))))
        return {};

    std::vector<int> sent;
    std::vector<QString> result(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        tcMonitorSession& s = session(rows[k]);
        tsPresetSummary sum{};
        s.summaries().get(static_cast<size_t>(n), sum);
        // Checks run in order: offline, then locked, then the data and summary sends. The summary
        // is sent only if the data send succeeded.
        if (!s.online() || !s.iface())
            result[k] = QStringLiteral("not done: offline");
        else if (sum.locked)
            result[k] = QStringLiteral("refused: slot %1 is locked").arg(slot_text(n));
        else if (s.iface()->send_pset(static_cast<uint8_t>(n), set) != 0 ||
                 s.iface()->send_pset_sum(static_cast<unsigned>(n), file_sum) != 0)
            result[k] = QStringLiteral("not done: the link failed");
        else
            sent.push_back(static_cast<int>(k));
    }
    // Confirmed when the slot's summary is in use and its main CRC and name match those of the
    // file.
    auto stored = [&](size_t k) {
        tsPresetSummary sum{};
        session(rows[k]).summaries().get(static_cast<size_t>(n), sum);
        return sum.in_use && sum.main_crc == file_sum.main_crc && sum.name_text() == file_sum.name_text();
    };
    return confirm_units(title, rows, sent, result, stored, QStringLiteral("stored"));
}

// Waits until every unit in `sent` confirms (or the wait ends), marks each
// with `done` or as unconfirmed, and reports one line per selected unit.
QStringList tcFleetWindow::confirm_units(const QString& title, const std::vector<int>& rows,
                                         const std::vector<int>& sent, std::vector<QString>& result,
                                         const std::function<bool(size_t)>& confirmed, const QString& done) {
    // Waits only on the units that were actually sent something; the others already have their
    // result text.
    wait_all([&] {
        for (int k : sent)
            if (!confirmed(static_cast<size_t>(k))) return false;
        return true;
    });
    // Each unit is checked again after the wait, so one that confirmed right at the deadline still
    // counts as done.
    for (int k : sent)
        result[static_cast<size_t>(k)] =
            confirmed(static_cast<size_t>(k)) ? done : QStringLiteral("not confirmed in time");
    QStringList lines;
    // One line per selected unit in row order, including units that were never sent anything.
    for (size_t k = 0; k < rows.size(); ++k) lines << unit_name(session(rows[k])) + QStringLiteral(": ") + result[k];
    m_report(title, lines);
    return lines;
}
