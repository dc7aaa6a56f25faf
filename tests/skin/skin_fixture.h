// Helpers of the skin tests: a loader that keeps its messages, and skins
// written into a temporary folder.
#pragma once

#include "common/qt_app.h"
#include "skin/tcBenchMaster.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

class tcRecordingBench : public tcBenchMaster {
public:
    using tcBenchMaster::tcBenchMaster;
    void message(const std::string& line) override { lines.push_back(line); }
    bool said(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// A skin folder holding one skin.xml with the given body inside <skin>.
class tcTempSkin {
public:
    explicit tcTempSkin(const std::string& body, bool wrap = true) {
        zp90_test_app();
        QFile file(m_dir.filePath(QStringLiteral("skin.xml")));
        file.open(QIODevice::WriteOnly);
        const std::string text = wrap ? "<?xml version=\"1.0\"?>\n<skin>\n" + body + "\n</skin>\n" : body;
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string folder() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
};

inline std::string data_folder(const char* name) { return std::string(ZP90_TEST_DATA) + "/" + name; }
