// A FIFO for tests of readers that must refuse anything but a regular
// file. refused_at_once() runs the reader on a thread and, when it has not
// returned within ten seconds (a reader that refuses returns in far less;
// one stuck in open() or read() would wait for ever), opens the FIFO's other
// end so that the reader is released: the test fails, it never hangs.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class tcFifoProbe {
public:
    explicit tcFifoProbe(std::string path) : m_path(std::move(path)) { m_made = mkfifo(m_path.c_str(), 0600) == 0; }
    ~tcFifoProbe() {
        if (m_made) unlink(m_path.c_str());
    }
    bool made() const { return m_made; }
    const std::string& path() const { return m_path; }

    // Runs `reader`; true when it returned within `limit`. Its result is
    // kept in result().
    bool returned_within(const std::function<int()>& reader,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        auto done = std::async(std::launch::async, reader);
        if (done.wait_for(limit) == std::future_status::ready) {
            m_result = done.get();
            return true;
        }
        // Release the reader: a writer that appears and goes again gives
        // it an end of file.
        for (int i = 0; i < 100 && done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i) {
            const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            done.wait_for(std::chrono::milliseconds(50));
        }
        m_result = done.get();
        return false;
    }
    int result() const { return m_result; }

private:
    std::string m_path;
    bool m_made = false;
    int m_result = 0;
};
