// tcBenchMaster: a bench that loads its skin from a skin folder. The
// reading itself is tcSkinLoader's; the bench holds what it produces.
#pragma once

#include "skin/tcBench.h"

#include <string>

class tcBenchMaster : public tcBench {
public:
    // `skin_folder`: the folder that holds "skin.xml" (may be empty).
    explicit tcBenchMaster(const std::string& skin_folder = std::string());

    // Replaces everything with the skin of the folder given at
    // construction: 0, or -1 when the file could not be read (objects
    // created before the failure remain).
    int load_skin();
    // Same for another folder.
    int load_skin(const std::string& skin_folder);
};
