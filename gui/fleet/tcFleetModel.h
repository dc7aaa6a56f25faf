// The rows of the fleet window: one per watched processor, refreshed from
// the sessions' statuses at the window's paint rate, and the small meter
// bars drawn in the meters column.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <vector>

class tcFleetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum teColumn { COL_DEVICE = 0, COL_LINK, COL_PRESET, COL_METERS, COL_ALARMS, COL_CHANGED, COL_COUNT };
    // The meters column hands the delegate its readings under this role.
    static constexpr int METERS_ROLE = Qt::UserRole + 1;

    explicit tcFleetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces the rows' statuses; each cell whose content changed is
    // announced on its own (the meters cell at every new reading, the text
    // cells only when their text changes).
    void update(const std::vector<tsMonitorStatus>& statuses);
    const tsMonitorStatus& status(int row) const { return m_rows.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "Offline since 14:02:11, Silence since 14:05:00"; empty without alarms.
    static QString alarm_text(const tsMonitorStatus& s);
    // "007 Morning Drive *" (the star: changed since taken); "-" when unknown.
    static QString preset_text(const tsMonitorStatus& s);
    // What the four bars of the meters column are, top to bottom, and their
    // scales (the header's and the cells' tooltip).
    static QString meters_legend();

private:
    std::vector<tsMonitorStatus> m_rows;
};

// Four horizontal bars, length proportional to level: input left and
// right, transmitter output (both channels' higher level) on a -60..0 dB
// scale with marks, and total gain reduction over 0..20 dB from the right.
class tcFleetMeterDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
