/*
 * Keeps the skin folder, and on each load hands the bench to a new tcSkinLoader that reads that
 * folder.
 */
#include "skin/tcBenchMaster.h"

#include "skin/tcSkinLoader.h"

tcBenchMaster::tcBenchMaster(const std::string& skin_folder) { m_skin_folder = skin_folder; }

int tcBenchMaster::load_skin(const std::string& skin_folder) {
    m_skin_folder = skin_folder;
    return load_skin();
}

int tcBenchMaster::load_skin() {
    tcSkinLoader loader(*this);
    return loader.load(m_skin_folder);
}
