// Small POSIX path helpers shared by the data stores and the folder set-up.
// Paths are narrow UTF-8 texts; nothing here touches Qt.
#pragma once

#include <string>

// `folder` and `name` joined with one '/'; an empty folder gives `name`.
std::string path_join(const std::string& folder, const std::string& name);

// The folder part of `path` ("." when it has none, "/" for a root file).
std::string path_folder(const std::string& path);

// `path` made absolute against the working folder (no symlink resolution,
// "." and ".." are kept as written).
std::string path_absolute(const std::string& path);

// The process's working folder, or "." when it cannot be read.
std::string path_working_folder();

bool path_is_file(const std::string& path);
bool path_is_folder(const std::string& path);

// Creates `path` and any missing parents (mode 0777 less umask). An existing
// folder is success. Returns 0 or -1.
int path_make_folders(const std::string& path);
