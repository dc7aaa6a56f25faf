// "Compare" in the fleet window: chosen parameters of the running presets
// (and non-secret globals) of several processors side by side, rows whose
// values differ marked. The table is built from the sessions' models, which
// the processors keep current, so a refresh needs no traffic.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

struct tsCompareParam {
    bool global = false;
    uint16_t id = 0;
    bool operator==(const tsCompareParam& o) const { return global == o.global && id == o.id; }
};

struct tsCompareRow {
    tsCompareParam param;
    QString label;     // the parameter's display name
    QStringList texts; // one value per unit; "offline" for a unit without values
    bool differs = false;
};

// Input, dynamics, limiter, clipper, FM output and delay settings.
std::vector<tsCompareParam> default_compare_params();
// Every parameter a compare may show: the preset scope in id order, then
// the globals that are no password or access value.
std::vector<tsCompareParam> all_compare_params();
QString compare_param_label(const tsCompareParam& p);
// The rows for `units`; a unit that is not online shows "offline" and is
// left out of the difference test.
std::vector<tsCompareRow> compare_units(const std::vector<tcMonitorSession*>& units,
                                        const std::vector<tsCompareParam>& params);

// Picks the parameters: a filter line and a checkable list.
class tcCompareChooser final : public QDialog {
    Q_OBJECT
public:
    tcCompareChooser(const std::vector<tsCompareParam>& chosen, QWidget* parent = nullptr);
    std::vector<tsCompareParam> chosen() const;

private:
    void filter(const QString& text);
    QLineEdit* m_filter = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<tsCompareParam> m_all;
};

class tcFleetCompareDlg final : public QDialog {
    Q_OBJECT
public:
    // The row's first cell carries this role: true when the values differ.
    static constexpr int DIFFERS_ROLE = Qt::UserRole + 7;

    tcFleetCompareDlg(std::vector<tcMonitorSession*> units, QWidget* parent = nullptr);

    void set_params(const std::vector<tsCompareParam>& params);
    const std::vector<tsCompareParam>& params() const { return m_params; }
    // Rebuilds the table from the units' current values.
    void refresh();
    QTableWidget* table() const { return m_table; }

private:
    void choose();
    std::vector<tcMonitorSession*> m_units;
    std::vector<tsCompareParam> m_params;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_only_diff = nullptr;
    QLabel* m_summary = nullptr;
};
