// CPresetsDlg: the preset library. The processor's 80 presets on the
// left; favourite folders above their preset files on the right. Every
// processor operation goes through the presets library's transfers, every
// file operation through its preset files; packages and reports are built
// by the Qt-free presets code and shown or printed here.
#pragma once

#include "dialogs/tcPDlgListBox.h"
#include "dialogs/tcPresetLibraryHost.h"
#include "model/tcSettings.h"
#include "presets/tcPresetOps.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class tcParamSet;

class CPresetsDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a file: (title, start folder or suggested path, filter,
    // save) -> the path, or empty when cancelled.
    using tfFileChooser = std::function<QString(const QString&, const QString&, const QString&, bool)>;

    // Opens over `parent` and works through `host`, which outlives it. The
    // processor pane follows the summary table; whoever opens the library
    // also connects its summary-changed signal to slot_summary_changed.
    CPresetsDlg(QWidget* parent, tcPresetLibraryHost& host);
    ~CPresetsDlg() override;

    tcPDlgArcBox* arc() const { return m_arc; }
    tcPDlgFavFoldersBox* folders() const { return m_folders; }
    tcPDlgFavFilesBox* files() const { return m_files; }
    QMenuBar* menu_bar() const { return m_bar; }

    // Service levels, read from the configuration each time.
    bool full_level() const;
    bool factory_level() const;

    // The context menu of a pane, built for the current service levels
    // (the caller owns it).
    QMenu* pane_menu(tcPDlgListBox::tePane pane);
    void show_pane_menu(tcPDlgListBox* box, const QPoint& global);
    // A drop from pane `source` onto `target` (at `item`, may be null).
    void drop(tcPDlgListBox::tePane source, tcPDlgListBox* target, QTreeWidgetItem* item);

    // True while a multi-preset operation runs; the processor pane is not
    // refilled meanwhile.
    bool busy() const { return m_busy > 0; }

    // Replaces the file dialogs (tests; defaults to QFileDialog).
    void set_file_chooser(tfFileChooser chooser) { m_choose = std::move(chooser); }
    // Prints to this PDF file instead of asking with the print dialog.
    void set_print_file(const QString& pdf) { m_print_file = pdf; }

    QStringList installed_packages() const;

signals:
    void sig_ptree_change();

protected:
    // Keeps the window's size for the next time.
    void hideEvent(QHideEvent* event) override;

public slots:
    void slot_summary_changed();
    void refresh_processor();
    void refresh_folders();
    void refresh_files();

    // processor pane
    void slot_arc_save();
    void slot_arc_take();
    void slot_arc_copy();
    void slot_arc_paste();
    void slot_arc_delete();
    void slot_arc_rename();
    void slot_arc_lock();
    void slot_arc_unlock();
    void slot_arc_factory_lock();
    void slot_install_factory_package();
    void slot_create_factory_package();
    // file pane
    void slot_file_save();
    void slot_file_take();
    void slot_file_copy();
    void slot_file_paste();
    void slot_file_delete();
    void slot_file_rename();
    void slot_file_sort_up();
    void slot_file_sort_down();
    // folder pane
    void slot_folder_new();
    void slot_folder_delete();
    void slot_folder_rename();
    void slot_install_package();
    void slot_build_package();
    // reports (on the pane the menu belongs to)
    void slot_view_settings();
    void slot_view_live();
    void slot_view_diff();
    void slot_print();
    void slot_csv_export();
    void slot_sg_flag_view();
    void slot_sg_flag_clear();

private:
    struct tsPresetPick {
        tsPresetSummary summary{};
        std::unique_ptr<SETTINGS> settings;
        QString label;
    };

    void build_menu_bar();
    void add_view_menu(QMenu* menu);
    void show_result(const tsPresetResult& r);
    void info(const QString& title, const QString& text);
    void warn(const QString& title, const QString& text);
    bool ask(const QString& title, const QString& text);
    QString choose(const QString& title, const QString& start, const QString& filter, bool save);
    // Folder where a file operation lands (the file pane's folder, else
    // the selected folder); empty with a message when there is none.
    QString target_folder();
    bool folder_protected(const QString& folder) const;
    void set_packages(const QStringList& names);
    // The presets the report commands work on, from the active pane.
    std::vector<tsPresetPick> picked_presets(bool need_one);
    bool live_pick(tsPresetPick& out);
    // Writes the clipboard into `folder` as preset files.
    void paste_to_folder(const QString& folder);
    void print_lines(const QString& product, const QString& title, const QStringList& lines);
    const tcParamSet* report_globals() const;
    int current_number() const;

    tcPresetLibraryHost* m_host;
    QMenuBar* m_bar;
    tcPDlgArcBox* m_arc;
    tcPDlgFavFoldersBox* m_folders;
    tcPDlgFavFilesBox* m_files;
    tcPDlgListBox::tePane m_active = tcPDlgListBox::PANE_ARC;
    int m_busy = 0;
    tfFileChooser m_choose;
    QString m_print_file;
    std::array<tsPresetSummary, 80> m_shown{};
};
