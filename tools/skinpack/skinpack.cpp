// skinpack: packs a skin folder into a skin package with the built-in
// packer, or unpacks a package into a folder. The build uses it to ship
// skins in package form.
//
//   skinpack FOLDER PACKAGE.skin
//   skinpack -x PACKAGE.skin FOLDER   (the folder is created when missing;
//                                      a refused package leaves it as it was)
#include "util/tcPath.h"
#include "util/tcSkinPack.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool unpack = argc == 4 && std::strcmp(argv[1], "-x") == 0;
    if (!unpack && argc != 3) {
        std::fprintf(stderr, "usage: skinpack FOLDER PACKAGE.skin\n       skinpack -x PACKAGE.skin FOLDER\n");
        return 2;
    }
    tcSkinPkg pkg;
    if (unpack) {
        if (pkg.unpack(argv[2], argv[3], true) != 0) {
            std::fprintf(stderr, "skinpack: %s\n", pkg.error().c_str());
            return 1;
        }
        std::printf("%zu files unpacked into %s\n", pkg.unpacked_files().size(), argv[3]);
        return 0;
    }
    if (!path_is_file(path_join(argv[1], "skin.xml"))) {
        std::fprintf(stderr, "skinpack: %s holds no skin.xml\n", argv[1]);
        return 1;
    }
    if (pkg.pack(argv[2], argv[1]) != 0) {
        std::fprintf(stderr, "skinpack: %s\n", pkg.error().c_str());
        return 1;
    }
    return 0;
}
