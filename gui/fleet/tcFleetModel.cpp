#include "fleet/tcFleetModel.h"

#include <QColor>
#include <QDateTime>
#include <QPainter>

#include <algorithm>

namespace {

QString clock_text(int64_t unix_ms) {
    return unix_ms ? QDateTime::fromMSecsSinceEpoch(unix_ms).toString(QStringLiteral("HH:mm:ss")) : QString();
}

QColor link_colour(teMonitorLink link) {
    switch (link) {
    case teMonitorLink::ONLINE: return QColor(0x2e, 0x9e, 0x44);
    case teMonitorLink::STALLED: return QColor(0xd9, 0x8c, 0x00);
    case teMonitorLink::OFFLINE:
    case teMonitorLink::REJECTED: return QColor(0xc6, 0x28, 0x28);
    default: return QColor(0x80, 0x80, 0x80);
    }
}

bool same_row(const tsMonitorStatus& a, const tsMonitorStatus& b) {
    return a.link == b.link && a.preset_number == b.preset_number && a.preset_name == b.preset_name &&
           a.preset_changed == b.preset_changed && a.have_record == b.have_record &&
           a.records_total == b.records_total && a.last_change_unix_ms == b.last_change_unix_ms;
}

} // namespace

void tcFleetModel::update(const std::vector<tsMonitorStatus>& statuses) {
    if (statuses.size() != m_rows.size()) {
        beginResetModel();
        m_rows = statuses;
        endResetModel();
        return;
    }
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (same_row(m_rows[i], statuses[i])) continue;
        m_rows[i] = statuses[i];
        emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(i), COL_COUNT - 1));
    }
}

int tcFleetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int tcFleetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COL_COUNT; }

QString tcFleetModel::alarm_text(const tsMonitorStatus& s) {
    QStringList parts;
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

QVariant tcFleetModel::data(const QModelIndex& index, int role) const {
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
        if (index.column() == COL_METERS && s.have_record)
            return QStringLiteral("Bars: input L, input R, TX output (-60..0 dBFS, marks at -40, -20, -10, -3),\n"
                                  "gain reduction (0..20 dB, from the right)\n"
                                  "Input %1 / %2 dBFS, TX %3 dBFS, gain reduction %4 dB, %5 °C")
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
        return QVariantList{double(s.input_dbfs[0]), double(s.input_dbfs[1]),
                            double(std::max(s.tx_dbfs[0], s.tx_dbfs[1])), double(s.gr_total_db)};
    default: return {};
    }
}

QVariant tcFleetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const k_titles[COL_COUNT] = {"Processor",          "Link",   "Preset on air",
                                                    "In L  In R  TX  GR", "Alarms", "Last change"};
    return QString::fromUtf8(k_titles[section]);
}

void tcFleetMeterDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(p, option, QModelIndex()); // background and selection only
    const QVariantList v = index.data(tcFleetModel::METERS_ROLE).toList();
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    p->save();
    // Four horizontal bars, top to bottom: input left, input right,
    // transmitter output, gain reduction. Level bars grow from the left over
    // -60..0 dB; the gain-reduction bar grows from the right over 0..20 dB.
    const int bars = 4, gap = 2;
    const int h = std::max(2, (r.height() - gap * (bars - 1)) / bars);
    const int top = r.top() + (r.height() - (bars * h + gap * (bars - 1))) / 2;
    for (int b = 0; b < bars; ++b) {
        const QRect bar(r.left(), top + b * (h + gap), r.width(), h);
        p->fillRect(bar, QColor(0x20, 0x24, 0x28));
        if (v.size() != bars) continue; // no current reading: empty bars
        const double value = v[b].toDouble();
        if (b < 3) {
            const double f = std::clamp((value + 60.0) / 60.0, 0.0, 1.0);
            const QColor c = value > -3    ? QColor(0xe5, 0x39, 0x35)
                             : value > -12 ? QColor(0xfd, 0xd8, 0x35)
                                           : QColor(0x43, 0xa0, 0x47);
            p->fillRect(QRect(bar.left(), bar.top(), static_cast<int>(f * bar.width() + 0.5), h), c);
        } else {
            const double f = std::clamp(value / 20.0, 0.0, 1.0);
            const int w = static_cast<int>(f * bar.width() + 0.5);
            p->fillRect(QRect(bar.right() - w + 1, bar.top(), w, h), QColor(0x42, 0xa5, 0xf5));
        }
    }
    // Scale marks at -40, -20, -10 and -3 dB across the level bars.
    p->setPen(QColor(255, 255, 255, 90));
    for (double db : {-40.0, -20.0, -10.0, -3.0}) {
        const int x = r.left() + static_cast<int>((db + 60.0) / 60.0 * r.width());
        p->drawLine(x, top, x, top + 3 * h + 2 * gap - 1);
    }
    p->restore();
}

QSize tcFleetMeterDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {170, 24}; }
