// Opening a file the user named, for reading. A FIFO, device or folder
// would block a reader forever or feed it endless bytes, so only a regular
// file is opened: the path is opened without blocking, checked with fstat
// and only then handed out as an ordinary blocking stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens `path` for binary reading when it is a regular file (links are
// followed). Null with the reason in `why` ("... is not a regular file",
// "cannot open ...: <system text>") otherwise.
FILE* open_regular_file(const std::string& path, std::string* why = nullptr);

// True when `path` exists and is a regular file (links followed). Never
// opens it.
bool is_regular_file(const std::string& path);

// Reads all of the regular file `path`. 0; -1 when it cannot be opened,
// is no regular file or cannot be read; -2 when it holds more than
// `limit` bytes. `out` is empty unless 0; `why` says what went wrong.
int read_regular_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* why = nullptr);
