/*
 * Shows the skins folder as one list, in one of two modes: package files ("*.skin", shown without
 * the extension) or subfolders. Capability flags decide which modes and commands exist. Each mode
 * change and the constructor call refill(), which rebuilds the list, makes the first row current
 * and hands off to update_buttons(). Pack and Un-Pack work on the current name through m_pkg.
 * accept() records the name, adding ".skin" in package mode. choose() wraps all of this for the
 * main window.
 */
#include "dialogs/tcSkinDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString k_ext = QStringLiteral(".skin");

// Builds the overwrite question, for example question("night.skin", "file") names the package that
// packing would replace.
QString question(const QString& target, const char* kind) {
    return QStringLiteral("Are you sure\nYou will overwrite your existing \"%1\" %2.")
        .arg(target, QString::fromLatin1(kind));
}

} // namespace

tcSkinDlg::tcSkinDlg(const QString& skins_folder, int caps, QWidget* parent)
    : QDialog(parent), m_folder(skins_folder), m_caps(caps) {
    setWindowTitle(QLatin1String(dialog_title::CHOOSE_SKIN));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(260, 220);
    m_folders = new QPushButton(QStringLiteral("Show Folders"), this);
    m_files = new QPushButton(QStringLiteral("Show Files"), this);
    m_pack = new QPushButton(QStringLiteral("Pack"), this);
    m_unpack = new QPushButton(QStringLiteral("Un-Pack"), this);
    // These buttons do not become the default, so Enter still goes to OK.
    for (QPushButton* b : {m_folders, m_files, m_pack, m_unpack}) b->setAutoDefault(false);
    m_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_folders);
    commands->addWidget(m_files);
    commands->addStretch(1);
    commands->addWidget(m_pack);
    commands->addWidget(m_unpack);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(commands);
    layout->addWidget(m_box);

    connect(m_folders, &QPushButton::clicked, this, &tcSkinDlg::slot_folder_click);
    connect(m_files, &QPushButton::clicked, this, &tcSkinDlg::slot_file_click);
    connect(m_pack, &QPushButton::clicked, this, &tcSkinDlg::slot_pack_click);
    connect(m_unpack, &QPushButton::clicked, this, &tcSkinDlg::slot_unpack_click);
    connect(m_box, &QDialogButtonBox::accepted, this, &tcSkinDlg::accept);
    connect(m_box, &QDialogButtonBox::rejected, this, &tcSkinDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { update_buttons(); });

    // The package list is allowed when its flag is set or when neither list flag is. For example,
    // caps 0 opens in packages and caps CAP_FOLDERS opens in folders.
    const bool files_allowed = (caps & CAP_FILES) || !(caps & CAP_FOLDERS);
    m_mode = files_allowed ? MODE_FILES : MODE_FOLDERS;
    refill();
}

tcSkinDlg::~tcSkinDlg() = default;

QPushButton* tcSkinDlg::ok_button() const { return m_box->button(QDialogButtonBox::Ok); }

void tcSkinDlg::set_mode(teMode mode) {
    const bool files_allowed = (m_caps & CAP_FILES) || !(m_caps & CAP_FOLDERS);
    // A mode the flags forbid is ignored: the mode stays and the list is not refilled.
    if (mode == MODE_FILES && !files_allowed) return;
    if (mode == MODE_FOLDERS && !(m_caps & CAP_FOLDERS)) return;
    m_mode = mode;
    refill();
}

void tcSkinDlg::set_item_icon(const QIcon& icon) {
    m_icon = icon;
    // Items added later get the icon from refill().
    for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setIcon(icon);
}

bool tcSkinDlg::select(const QString& name) {
    QString plain = name;
    // Only a trailing ".skin" is stripped, and the match is exact and case-sensitive.
    if (plain.endsWith(k_ext)) plain.chop(k_ext.size());
    const auto found = m_list->findItems(plain, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    m_list->setCurrentItem(found.first());
    return true;
}

void tcSkinDlg::refill() {
    m_list->clear();
    const QDir dir(m_folder);
    QStringList names;
    if (m_mode == MODE_FILES) {
        // As with the folder names, the list is sorted by name; "a.b.skin" is listed as "a.b".
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.skin")}, QDir::Files, QDir::Name))
            names << fi.completeBaseName();
    } else {
        // Unlike the preset tree, symlinked folders are listed here.
        names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n, m_list);
        if (!m_icon.isNull()) item->setIcon(m_icon);
    }
    // With an empty folder nothing is current, so OK, Pack and Un-Pack stay disabled.
    if (m_list->count() > 0) m_list->setCurrentRow(0);
    update_buttons();
}

void tcSkinDlg::update_buttons() {
    const bool files_allowed = (m_caps & CAP_FILES) || !(m_caps & CAP_FOLDERS);
    const bool any = m_list->currentItem() != nullptr;
    m_folders->setEnabled((m_caps & CAP_FOLDERS) && m_mode == MODE_FILES);
    m_files->setEnabled(files_allowed && m_mode == MODE_FOLDERS);
    // "Show Files" is visible only when both lists are possible. "Show Folders" is visible
    // whenever folders are allowed.
    m_folders->setVisible(m_caps & CAP_FOLDERS);
    m_files->setVisible(files_allowed && (m_caps & CAP_FOLDERS));
    m_pack->setVisible(m_caps & CAP_PACK);
    m_unpack->setVisible(m_caps & CAP_UNPACK);
    // Pack works on a folder and Un-Pack on a package, so each needs its own mode and a current
    // item.
    m_pack->setEnabled((m_caps & CAP_PACK) && m_mode == MODE_FOLDERS && any);
    m_unpack->setEnabled((m_caps & CAP_UNPACK) && m_mode == MODE_FILES && any);
    ok_button()->setEnabled(any);
}

QString tcSkinDlg::current_name() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

void tcSkinDlg::slot_folder_click() { set_mode(MODE_FOLDERS); }
void tcSkinDlg::slot_file_click() { set_mode(MODE_FILES); }

void tcSkinDlg::slot_pack_click() {
    const QString name = current_name();
    // The checks are repeated because this slot is public and can be called with its button
    // disabled.
    if (name.isEmpty() || m_mode != MODE_FOLDERS || !(m_caps & CAP_PACK)) return;
    if (QMessageBox::question(this, QStringLiteral("Pack Skin"), question(name + k_ext, "file"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QDir dir(m_folder);
    const QString package = dir.filePath(name + k_ext);
    // A return of 0 means success. Otherwise the packer's error text is shown. Either way the list
    // is not refilled.
    if (m_pkg.pack(package.toStdString(), dir.filePath(name).toStdString()) == 0)
        QMessageBox::information(this, QStringLiteral("OK"),
                                 QStringLiteral("Skin \"%1\" packed into \"%2\".").arg(name, name + k_ext));
    else
        QMessageBox::warning(this, QStringLiteral("Error"), QString::fromStdString(m_pkg.error()));
}

void tcSkinDlg::slot_unpack_click() {
    const QString name = current_name();
    if (name.isEmpty() || m_mode != MODE_FILES || !(m_caps & CAP_UNPACK)) return;
    if (QMessageBox::question(this, QStringLiteral("UnPack Skin"), question(name, "folder"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The unpacker makes a missing folder itself, and only once every entry
    // is written; a refused package leaves an existing one untouched.
    const QDir dir(m_folder);
    // A return of 0 means success. Otherwise the packer's error text is shown in a critical box.
    if (m_pkg.unpack(dir.filePath(name + k_ext).toStdString(), dir.filePath(name).toStdString(), true) == 0) {
        QMessageBox::information(this, QStringLiteral("OK"), name);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("ERROR"), QString::fromStdString(m_pkg.error()));
}

void tcSkinDlg::accept() {
    const QString name = current_name();
    // With no current item, OK does nothing and the dialog stays open.
    if (name.isEmpty()) return;
    m_chosen_packed = m_mode == MODE_FILES;
    // In package mode "night" becomes "night.skin"; in folder mode the name is kept as it is.
    m_chosen = m_chosen_packed ? name + k_ext : name;
    QDialog::accept();
}

// Without a packer this gives 1|2|8 = 11; with one it gives 15.
int tcSkinDlg::window_caps(bool can_pack) { return CAP_FILES | CAP_FOLDERS | CAP_UNPACK | (can_pack ? CAP_PACK : 0); }

bool tcSkinDlg::choose(QWidget* parent, const QString& skins_folder, bool can_pack, const QString& current,
                       bool current_packed, QString& name, bool& packed) {
    tcSkinDlg dlg(skins_folder, window_caps(can_pack), parent);
    // window_caps always allows both lists, so each set_mode here takes effect.
    dlg.set_mode(current_packed ? MODE_FILES : MODE_FOLDERS);
    // A skin listed only the other way (a package name given as a folder,
    // or the other way round) is looked for there.
    if (!dlg.select(current)) {
        dlg.set_mode(current_packed ? MODE_FOLDERS : MODE_FILES);
        // If the skin is found in neither list, the dialog returns to the list that matches
        // current_packed, with its first row current.
        if (!dlg.select(current)) dlg.set_mode(current_packed ? MODE_FILES : MODE_FOLDERS);
    }
    // On cancel false is returned and `name` and `packed` are left unchanged.
    if (dlg.exec() != QDialog::Accepted) return false;
    name = dlg.chosen_name();
    packed = dlg.chosen_packed();
    return true;
}
