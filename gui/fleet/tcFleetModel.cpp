/*
 * Presents one table row per watched processor from copies of their statuses, and paints the
 * meters column. update() replaces the stored statuses. It resets the model when the row count
 * changes; otherwise it announces each changed cell on its own, judged by same_cell. data() maps
 * each column and role to text, colours, tooltips, or the four-number list under METERS_ROLE that
 * tcFleetMeterDelegate::paint turns into bars. Rows are matched by position only.
 */
#include "fleet/tcFleetModel.h"

#include <QColor>
#include <QDateTime>
#include <QPainter>

#include <algorithm>

namespace {

QString clock_text(int64_t unix_ms) {
    // Zero means no time is known and gives an empty string; other values are shown as local time.
    return unix_ms ? QDateTime::fromMSecsSinceEpoch(unix_ms).toString(QStringLiteral("HH:mm:ss")) : QString();
}

QColor link_colour(teMonitorLink link) {
    switch (link) {
    case teMonitorLink::ONLINE: return QColor(0x2e, 0x9e, 0x44);
    case teMonitorLink::STALLED: return QColor(0xd9, 0x8c, 0x00);
    case teMonitorLink::OFFLINE:
    case teMonitorLink::REJECTED: return QColor(0xc6, 0x28, 0x28);
    // Any link state not named above is drawn grey.
    default: return QColor(0x80, 0x80, 0x80);
    }
}

// Whether a column's cell shows the same in both statuses. Rows are
// compared cell by cell, so a refresh repaints only the cells that change:
// usually just the meters, while the text cells stay as they are.
bool same_cell(int column, const tsMonitorStatus& a, const tsMonitorStatus& b) {
    switch (column) {
    case tcFleetModel::COL_DEVICE: return a.name == b.name && a.address == b.address;
    case tcFleetModel::COL_LINK: return a.link == b.link;
    case tcFleetModel::COL_PRESET:
        return a.preset_known == b.preset_known && a.preset_number == b.preset_number &&
               a.preset_name == b.preset_name && a.preset_changed == b.preset_changed;
    case tcFleetModel::COL_METERS:
        // A cell whose reading appeared or disappeared always counts as changed; two cells without
        // a record count as equal. TX is compared as the higher of the two channels because that
        // is all the cell shows, so a change in the lower channel alone causes no repaint.
        if (a.have_record != b.have_record) return false;
        return !a.have_record || (a.input_dbfs[0] == b.input_dbfs[0] && a.input_dbfs[1] == b.input_dbfs[1] &&
                                  std::max(a.tx_dbfs[0], a.tx_dbfs[1]) == std::max(b.tx_dbfs[0], b.tx_dbfs[1]) &&
                                  a.gr_total_db == b.gr_total_db && a.temperature_c == b.temperature_c);
    case tcFleetModel::COL_ALARMS:
        // The start time of an inactive alarm is ignored, since it is not displayed.
        for (size_t k = 0; k < ALARM_KINDS; ++k)
            if (a.alarms[k].active != b.alarms[k].active ||
                (a.alarms[k].active && a.alarms[k].since_unix_ms != b.alarms[k].since_unix_ms))
                return false;
        return true;
    case tcFleetModel::COL_CHANGED: return a.last_change_unix_ms == b.last_change_unix_ms;
    default: return true;
    }
}

} // namespace

void tcFleetModel::update(const std::vector<tsMonitorStatus>& statuses) {
    // On a count change the rows are simply swapped in. With an equal count, row i is compared
    // with the old row i, even if the units behind them changed places.
    if (statuses.size() != m_rows.size()) {
        beginResetModel();
        m_rows = statuses;
        endResetModel();
        return;
    }
    for (size_t i = 0; i < statuses.size(); ++i) {
        // One announcement per changed cell: a view repaints just that cell,
        // where a range of cells would make it repaint its whole viewport.
        bool changed[COL_COUNT];
        // The flags are taken before m_rows[i] is overwritten, since same_cell needs the old
        // status.
        for (int c = 0; c < COL_COUNT; ++c) changed[c] = !same_cell(c, m_rows[i], statuses[i]);
        m_rows[i] = statuses[i];
        for (int c = 0; c < COL_COUNT; ++c)
            if (changed[c]) {
                const QModelIndex cell = index(static_cast<int>(i), c);
                emit dataChanged(cell, cell);
            }
    }
}

int tcFleetModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: an index with a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int tcFleetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COL_COUNT; }

QString tcFleetModel::alarm_text(const tsMonitorStatus& s) {
    QStringList parts;
    // Alarms are listed in teAlarm index order, not in the order they were raised.
    for (size_t k = 0; k < ALARM_KINDS; ++k)
        if (s.alarms[k].active)
            parts << QStringLiteral("%1 since %2")
                         .arg(QString::fromUtf8(alarm_title(static_cast<teAlarm>(k))),
                              clock_text(s.alarms[k].since_unix_ms));
    return parts.join(QStringLiteral(", "));
}

QString tcFleetModel::preset_text(const tsMonitorStatus& s) {
    if (!s.preset_known) return QStringLiteral("-");
    const QString number =
        s.preset_number >= 0 ? QString::asprintf("%03d ", s.preset_number + 1) : QStringLiteral("--- ");
    return number + QString::fromStdString(s.preset_name) + (s.preset_changed ? QStringLiteral(" *") : QString());
}

QString tcFleetModel::meters_legend() {
    return QStringLiteral("Bars, top to bottom: input L, input R, TX output (-60..0 dBFS, marks at -40, -20, -10, "
                          "-3 dBFS),\ngain reduction (0..20 dB, growing from the right)");
}

QVariant tcFleetModel::data(const QModelIndex& index, int role) const {
    // An index left over from before a reset may point past the rows; such an index gets no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const tsMonitorStatus& s = m_rows[static_cast<size_t>(index.row())];
    bool alarmed = false;
    for (const auto& a : s.alarms) alarmed = alarmed || a.active;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case COL_DEVICE:
            return QStringLiteral("%1  (%2)").arg(QString::fromStdString(s.name), QString::fromStdString(s.address));
        case COL_LINK: return QString::fromUtf8(monitor_link_text(s.link));
        case COL_PRESET: return preset_text(s);
        case COL_ALARMS: return alarm_text(s);
        case COL_CHANGED: return clock_text(s.last_change_unix_ms);
        default: return {};
        }
    case Qt::ToolTipRole:
        // There is no tooltip without a reading. TX is the higher channel, matching the bar.
        if (index.column() == COL_METERS && s.have_record)
            return (meters_legend() + QStringLiteral("\nInput %1 / %2 dBFS, TX %3 dBFS, gain reduction %4 dB, %5 °C"))
                .arg(double(s.input_dbfs[0]), 0, 'f', 1)
                .arg(double(s.input_dbfs[1]), 0, 'f', 1)
                .arg(double(std::max(s.tx_dbfs[0], s.tx_dbfs[1])), 0, 'f', 1)
                .arg(double(s.gr_total_db), 0, 'f', 1)
                .arg(double(s.temperature_c), 0, 'f', 1);
        return {};
    case Qt::ForegroundRole:
        if (index.column() == COL_LINK) return link_colour(s.link);
        if (index.column() == COL_ALARMS && alarmed) return QColor(Qt::white);
        return {};
    case Qt::BackgroundRole:
        if (index.column() == COL_ALARMS && alarmed) return QColor(0xc6, 0x28, 0x28);
        return {};
    case METERS_ROLE:
        if (index.column() != COL_METERS || !s.have_record) return {};
        // The order input L, input R, TX, gain reduction is exactly the bar order the delegate
        // draws; it expects four entries.
        return QVariantList{double(s.input_dbfs[0]), double(s.input_dbfs[1]),
                            double(std::max(s.tx_dbfs[0], s.tx_dbfs[1])), double(s.gr_total_db)};
    default: return {};
    }
}

QVariant tcFleetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal sections within the column range have headers. The meters header also
    // carries the legend as its tooltip.
    if (orientation != Qt::Horizontal || section < 0 || section >= COL_COUNT) return {};
    if (role == Qt::ToolTipRole && section == COL_METERS) return meters_legend();
    if (role != Qt::DisplayRole) return {};
    static const char* const k_titles[COL_COUNT] = {"Processor", "Link",   "Preset on air",
                                                    "Meters",    "Alarms", "Last change"};
    return QString::fromUtf8(k_titles[section]);
}

void tcFleetMeterDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // An invalid index makes the base class paint the background and selection state but no text.
    QStyledItemDelegate::paint(p, option, QModelIndex()); // background and selection only
    const QVariantList v = index.data(tcFleetModel::METERS_ROLE).toList();
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    p->save();
    // Four horizontal bars, top to bottom: input left, input right,
    // transmitter output, gain reduction. Level bars grow from the left over
    // -60..0 dB; the gain-reduction bar grows from the right over 0..20 dB.
    const int bars = 4, gap = 2;
    // Each bar gets an equal share after three 2 px gaps, at least 2 px. A 20 px inner height
    // gives (20 - 6) / 4 = 3 px bars, and the 2 px left over puts `top` 1 px down so the stack is
    // centred.
    const int h = std::max(2, (r.height() - gap * (bars - 1)) / bars);
    const int top = r.top() + (r.height() - (bars * h + gap * (bars - 1))) / 2;
    for (int b = 0; b < bars; ++b) {
        const QRect bar(r.left(), top + b * (h + gap), r.width(), h);
        p->fillRect(bar, QColor(0x3a, 0x3f, 0x45)); // the track, visible on dark and light bases
        // Without a reading the role returns nothing, the list is empty, and only the tracks are
        // drawn.
        if (v.size() != bars) continue;             // no current reading: empty bars
        const double value = v[b].toDouble();
        if (b < 3) {
            // Zoned like a peak meter: green up to -12 dB, yellow to -3 dB,
            // red above, so a full transmitter output shows a red tip, not a
            // whole red bar that reads as overload.
            const auto x_at = [&bar](double db) {
                // Maps -60 dB to the bar's left edge and 0 dB to its right edge, clamped and
                // rounded: -30 dB on a 160 px bar lands 80 px in.
                return bar.left() + static_cast<int>(std::clamp((db + 60.0) / 60.0, 0.0, 1.0) * bar.width() + 0.5);
            };
            const int end = x_at(value);
            const struct {
                double from, to;
                QColor colour;
            } zones[] = {{-60.0, -12.0, QColor(0x43, 0xa0, 0x47)},
                         {-12.0, -3.0, QColor(0xfd, 0xd8, 0x35)},
                         {-3.0, 0.0, QColor(0xe5, 0x39, 0x35)}};
            for (const auto& z : zones) {
                // Each zone is cut off at the level's end. At -6 dB, green fills -60..-12, yellow
                // fills -12..-6, and the red zone stays empty.
                const int x0 = x_at(z.from), x1 = std::min(end, x_at(z.to));
                if (x1 > x0) p->fillRect(QRect(x0, bar.top(), x1 - x0, h), z.colour);
            }
        } else {
            // Gain reduction is scaled over 0..20 dB and anchored at the right edge: 5 dB on a 160
            // px bar fills the rightmost 40 px.
            const double f = std::clamp(value / 20.0, 0.0, 1.0);
            const int w = static_cast<int>(f * bar.width() + 0.5);
            p->fillRect(QRect(bar.right() - w + 1, bar.top(), w, h), QColor(0x42, 0xa5, 0xf5));
        }
    }
    // Scale marks at -40, -20, -10 and -3 dB across the level bars.
    p->setPen(QColor(255, 255, 255, 90));
    for (double db : {-40.0, -20.0, -10.0, -3.0}) {
        // The marks span only the three level bars, not the gain-reduction bar, whose scale
        // differs.
        const int x = r.left() + static_cast<int>((db + 60.0) / 60.0 * r.width());
        p->drawLine(x, top, x, top + 3 * h + 2 * gap - 1);
    }
    p->restore();
}

// Fixed size, whatever the content.
QSize tcFleetMeterDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {170, 24}; }
