#include "sg_light.h"

#include "util/tcXmlData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

QColor light_of(const QColor& c) {
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    if (c.alpha() < 255 && (rgb == 0 || rgb == 0xFFFFFF)) return c;
    qreal h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    // Greys turn over; colours run from a pale tint (unlit) to a deep tone
    // (lit), blended by saturation so anti-aliased edges stay smooth.
    const qreal w = std::min(1.0, std::max(0.0, (s - 0.1) / 0.3));
    l = (1.0 - w) * (1.0 - l) + w * std::max(0.3, 0.9 - 0.8 * l);
    return QColor::fromHslF(h < 0 ? 0 : h, s, l, a);
}

QImage lighten(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, QRgb> seen;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            auto it = seen.find(line[x]);
            if (it == seen.end()) it = seen.insert(line[x], light_of(QColor::fromRgba(line[x])).rgba());
            line[x] = *it;
        }
    }
    return out;
}

namespace {

bool is_hex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A colour literal (RRGGBB or RRGGBBAA) turned over, its alpha digits kept;
// any other text (a colour's name) is returned as it is.
std::string light_literal(const std::string& text) {
    if ((text.size() != 6 && text.size() != 8) || !is_hex(text)) return text;
    const QColor c(QStringLiteral("#") + QString::fromStdString(text.substr(0, 6)));
    return light_of(c).name().mid(1).toUpper().toStdString() + text.substr(6);
}

// Gradient stops "position,colour;position,colour..." with each colour
// turned over.
std::string light_stops(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string stop = text.substr(start, end - start);
        const size_t comma = stop.find(',');
        out += comma == std::string::npos ? stop : stop.substr(0, comma + 1) + light_literal(stop.substr(comma + 1));
        if (end == text.size()) break;
        out += ';';
        start = end + 1;
    }
    return out;
}

// One attribute value to replace inside a start tag of a skin file.
struct tsColourEdit {
    long tag_offset;
    int tag_length;
    std::string attr;
    std::string from, to;
};

// Reads a skin's colour declarations with the table-driven reader and notes,
// per file, where each one's start tag lies and what its value becomes.
class tcSkinColourReader : public tcXmlData {
public:
    const tsXmlStateEntry* state_table() const override;

    // By canonical file path.
    std::map<QString, std::vector<tsColourEdit>> edits;

private:
    enum { ST_SKIN = 3 };
    enum { ATTR_RGB, ATTR_RGBA, ATTR_STOPS };

    void start_skin(const char*, const char**) { level().state = ST_SKIN; }
    void start_colour(const char*, const char**) { level().state = XML_STATE_ATTRS_ONLY; }
    void attr_colour(const char* value, int index) {
        static const char* const names[] = {"rgb", "rgba", "stops"};
        const std::string from = value ? value : "";
        const std::string to = index == ATTR_STOPS ? light_stops(from) : light_literal(from);
        if (to == from) return;
        const QString file = QFileInfo(QString::fromStdString(current_file())).canonicalFilePath();
        edits[file].push_back({current_byte_offset(), current_byte_count(), names[index], from, to});
    }

    friend const tsXmlStateEntry* colour_state_table();
};

const tsXmlStateEntry* colour_state_table() {
    using tcR = tcSkinColourReader;
    static const tsXmlAttrEntry colour[] = {{"rgb", tcR::ATTR_RGB, xml_attr_handler(&tcR::attr_colour)},
                                            {"rgba", tcR::ATTR_RGBA, xml_attr_handler(&tcR::attr_colour)},
                                            {nullptr, 0, nullptr}};
    static const tsXmlAttrEntry gradient[] = {{"stops", tcR::ATTR_STOPS, xml_attr_handler(&tcR::attr_colour)},
                                              {nullptr, 0, nullptr}};
    // Inside <skin> and every <container>: the colour declarations; the
    // other elements are skipped.
    static const tsXmlElementEntry skin[] = {{"container", nullptr, xml_start_handler(&tcR::start_skin)},
                                             {"color", colour, xml_start_handler(&tcR::start_colour)},
                                             {"gradient", gradient, xml_start_handler(&tcR::start_colour)},
                                             {nullptr, nullptr, nullptr}};
    static const tsXmlElementEntry document[] = {{"skin", nullptr, xml_start_handler(&tcR::start_skin)},
                                                 {nullptr, nullptr, nullptr}};
    static const tsXmlStateEntry states[] = {
        {XML_STATE_DOCUMENT, document, nullptr}, {tcR::ST_SKIN, skin, nullptr}, {-1, nullptr, nullptr}};
    return states;
}

const tsXmlStateEntry* tcSkinColourReader::state_table() const { return colour_state_table(); }

// Replaces attr="from" (or attr='from') inside the start tag at
// [offset, offset + length) of bytes. False when the tag does not hold it.
bool replace_in_tag(QByteArray& bytes, const tsColourEdit& e) {
    if (e.tag_offset < 0 || e.tag_length <= 0 || e.tag_offset + e.tag_length > bytes.size()) return false;
    const QByteArray tag = bytes.mid(static_cast<int>(e.tag_offset), e.tag_length);
    for (const char quote : {'"', '\''}) {
        const QByteArray key = QByteArray(e.attr.c_str()) + "=" + quote;
        // The attribute's name starts after white space (not inside a
        // longer name such as "rgba" for "rgb").
        int at = tag.indexOf(key);
        while (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) at = tag.indexOf(key, at + 1);
        if (at <= 0) continue;
        const int start = at + key.size();
        const int end = tag.indexOf(quote, start);
        if (end < 0 || tag.mid(start, end - start) != QByteArray(e.from.c_str())) return false;
        bytes.replace(static_cast<int>(e.tag_offset) + start, end - start, QByteArray(e.to.c_str()));
        return true;
    }
    return false;
}

} // namespace

bool write_light_skin_files(const QString& skin_folder, const QString& out_folder, QString& error) {
    tcSkinColourReader reader;
    reader.set_path(QDir(skin_folder).filePath(QStringLiteral("skin.xml")).toStdString());
    if (reader.read_file() != 0) {
        error = QStringLiteral("cannot read %1").arg(QString::fromStdString(reader.path()));
        return false;
    }
    const QStringList files = QDir(skin_folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile in(QDir(skin_folder).filePath(name));
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(name);
            return false;
        }
        QByteArray bytes = in.readAll();
        auto found = reader.edits.find(QFileInfo(in).canonicalFilePath());
        if (found != reader.edits.end()) {
            // From the end backwards, so the offsets still ahead stay true.
            std::vector<tsColourEdit>& list = found->second;
            std::sort(list.begin(), list.end(),
                      [](const tsColourEdit& a, const tsColourEdit& b) { return a.tag_offset > b.tag_offset; });
            for (const tsColourEdit& e : list)
                if (!replace_in_tag(bytes, e)) {
                    error = QStringLiteral("%1: no %2=\"%3\" where the reader found it")
                                .arg(name, QString::fromStdString(e.attr), QString::fromStdString(e.from));
                    return false;
                }
        }
        QFile out(QDir(out_folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            error = QStringLiteral("cannot write %1").arg(out.fileName());
            return false;
        }
    }
    return true;
}
