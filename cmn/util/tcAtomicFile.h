// Replaces a file as a whole or not at all: the new contents go to a
// temporary file in the target's folder, which is flushed to disk and then
// renamed over the target. A crash, a kill or a failed write before the
// rename leaves the old file untouched.
#pragma once

#include <cstdio>
#include <string>

class tcAtomicFile {
public:
    explicit tcAtomicFile(std::string path);
    ~tcAtomicFile(); // discards an uncommitted temporary file
    tcAtomicFile(const tcAtomicFile&) = delete;
    tcAtomicFile& operator=(const tcAtomicFile&) = delete;

    // Creates the temporary file; returns the stream to write to, or null
    // (errno set) when it cannot be created.
    FILE* open();
    FILE* file() const { return m_file; }

    // Flushes, syncs and closes the temporary file and renames it over the
    // target. Any failure (including an earlier write error on the stream)
    // removes the temporary file, keeps the old target and returns -1.
    int commit();

    // Drops the temporary file; the target stays as it was.
    void discard();

    const std::string& path() const { return m_path; }
    const std::string& temp_path() const { return m_temp; }

private:
    std::string m_path;
    std::string m_temp;
    FILE* m_file = nullptr;
};

// Writes `size` bytes to `path` through tcAtomicFile. Returns 0 or -1.
int atomic_write_file(const std::string& path, const void* data, size_t size);
