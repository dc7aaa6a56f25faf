/*
 * Reads skin.xml into the colour map, the offset map and the list of picture declarations that
 * skingen paints from. picture_state_table routes each element and attribute to a handler: <skin>
 * and <container> enter ST_SKIN, <color> and <offset> fill their maps by id, and <image> collects
 * its attributes into m_image until end_image checks them and appends the declaration. Offset
 * expressions are resolved against the offsets read so far, so a size can only use offsets that
 * come earlier in the document. Every fault goes through fail, which keeps only the first.
 */
#include "sg_skin.h"

#include "skin/tcSkinValue.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

// attrs is a null-terminated list of name/value pairs; the value of the first pair with a matching
// name is returned, or null when there is none or attrs itself is null.
const char* attr_of(const char** attrs, const char* name) {
    for (const char** a = attrs; a && a[0]; a += 2)
        if (std::strcmp(a[0], name) == 0) return a[1];
    return nullptr;
}

// These indexes go into the image attribute table so that the one handler, attr_image, can tell
// the attributes apart.
enum { IMG_FILE, IMG_SECTIONS, IMG_PAINTER, IMG_WIDTH, IMG_HEIGHT, IMG_VARIANT };

} // namespace

#define R tcSkinPictureReader
// <skin> and <container> share start_skin and so the ST_SKIN state, which means containers nested
// at any depth are read like the skin itself. An <image> moves to ST_SKIN + 1, whose only job is
// to run end_image when the element closes.
const tsXmlStateEntry* picture_state_table() {
    static const tsXmlAttrEntry colour[] = {{"rgb", 0, xml_attr_handler(&R::attr_colour)},
                                            {"rgba", 0, xml_attr_handler(&R::attr_colour)},
                                            {nullptr, 0, nullptr}};
    static const tsXmlAttrEntry offset[] = {{"value", 0, xml_attr_handler(&R::attr_offset)}, {nullptr, 0, nullptr}};
    static const tsXmlAttrEntry image[] = {{"file", IMG_FILE, xml_attr_handler(&R::attr_image)},
                                           {"sections", IMG_SECTIONS, xml_attr_handler(&R::attr_image)},
                                           {"painter", IMG_PAINTER, xml_attr_handler(&R::attr_image)},
                                           {"width", IMG_WIDTH, xml_attr_handler(&R::attr_image)},
                                           {"height", IMG_HEIGHT, xml_attr_handler(&R::attr_image)},
                                           {"variant", IMG_VARIANT, xml_attr_handler(&R::attr_image)},
                                           {nullptr, 0, nullptr}};
    // Inside <skin> and every <container>: resources and pictures; the
    // other elements are skipped.
    static const tsXmlElementEntry skin[] = {{"container", nullptr, xml_start_handler(&R::start_skin)},
                                             {"color", colour, xml_start_handler(&R::start_colour)},
                                             {"offset", offset, xml_start_handler(&R::start_offset)},
                                             {"image", image, xml_start_handler(&R::start_image)},
                                             {nullptr, nullptr, nullptr}};
    static const tsXmlElementEntry document[] = {{"skin", nullptr, xml_start_handler(&R::start_skin)},
                                                 {nullptr, nullptr, nullptr}};
    // The -1 entry ends the state list, just as the null entries end each element and attribute
    // list.
    static const tsXmlStateEntry states[] = {{XML_STATE_DOCUMENT, document, nullptr},
                                             {R::ST_SKIN, skin, nullptr},
                                             {R::ST_SKIN + 1, nullptr, xml_end_handler(&R::end_image)},
                                             {-1, nullptr, nullptr}};
    return states;
}
#undef R

const tsXmlStateEntry* tcSkinPictureReader::state_table() const { return picture_state_table(); }

// Only the first fault is stored, so fault() reports the earliest one in document order.
void tcSkinPictureReader::fail(const QString& fault) {
    if (m_fault.isEmpty()) m_fault = fault;
}

void tcSkinPictureReader::start_skin(const char*, const char**) { level().state = ST_SKIN; }

void tcSkinPictureReader::start_colour(const char*, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    m_entry = id ? id : "";
    // A <color> with no id is rejected, so its attributes never reach attr_colour with an empty
    // m_entry.
    if (m_entry.empty()) return reject_element();
    // One entry per name; a later element changes it, as in the program.
    if (!m_out.colours.count(m_entry)) m_out.colours[m_entry] = QColor(0, 0, 0, 255);
    level().state = XML_STATE_ATTRS_ONLY;
}

void tcSkinPictureReader::start_offset(const char*, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    m_entry = id ? id : "";
    if (m_entry.empty()) return reject_element();
    // A new offset counts as 0 until its value attribute is read.
    if (!m_out.offsets.count(m_entry)) m_out.offsets[m_entry] = 0;
    level().state = XML_STATE_ATTRS_ONLY;
}

void tcSkinPictureReader::start_image(const char*, const char**) {
    // Resetting the pending image keeps attributes of the previous <image> from carrying over into
    // this one.
    m_image = tsPending();
    level().state = ST_SKIN + 1; // no children; the end handler takes the picture
}

void tcSkinPictureReader::attr_colour(const char* value, int) {
    // A value that is the id of a colour already read copies that colour; any other value is
    // parsed as a colour literal.
    const auto named = value ? m_out.colours.find(value) : m_out.colours.end();
    m_out.colours[m_entry] = named != m_out.colours.end() ? named->second : skin_value::colour_literal(value);
}

void tcSkinPictureReader::attr_offset(const char* value, int) { m_out.offsets[m_entry] = offset_value(value); }

void tcSkinPictureReader::attr_image(const char* value, int index) {
    const std::string text = value ? value : "";
    switch (index) {
    case IMG_FILE: m_image.decl.file = QString::fromStdString(text); break;
    // Sections are resolved at once and held at 1 or more, so "0" gives 1.
    case IMG_SECTIONS: m_image.decl.sections = std::max(1, offset_value(value)); break;
    case IMG_PAINTER: m_image.decl.painter = text; break;
    // Width and height are kept as text so that end_image can tell a missing attribute (empty
    // text) apart from one that resolves to zero.
    case IMG_WIDTH: m_image.width = text; break;
    case IMG_HEIGHT: m_image.height = text; break;
    case IMG_VARIANT: m_image.decl.variant = skin_value::to_int(value); break;
    default: break;
    }
}

void tcSkinPictureReader::end_image() {
    tsPending& p = m_image;
    if (p.decl.file.isEmpty()) return; // names a picture declared elsewhere
    const bool seen = std::any_of(m_out.pictures.begin(), m_out.pictures.end(),
                                  [&](const tsPictureDecl& o) { return o.file == p.decl.file; });
    // The first declaration of a file wins; later ones are ignored, even when they differ.
    if (seen) return;
    const QString where = QStringLiteral(" (line %1)").arg(current_line());
    if (p.decl.painter.empty()) return fail(p.decl.file + QStringLiteral(" declares no painter") + where);
    if (!painter_for(p.decl.painter))
        return fail(p.decl.file + QStringLiteral(": no painter draws the kind ") +
                    QString::fromStdString(p.decl.painter) + where);
    if (p.width.empty() || p.height.empty())
        return fail(p.decl.file + QStringLiteral(" declares no width and height") + where);
    // A name the offsets lack makes offset_value call fail; if the result is then 0 or less, the
    // size check fails too, but the fault already stored is the one kept.
    p.decl.w = offset_value(p.width.c_str());
    p.decl.h = offset_value(p.height.c_str());
    if (p.decl.w <= 0 || p.decl.h <= 0)
        return fail(p.decl.file + QStringLiteral(" has an empty size %1x%2").arg(p.decl.w).arg(p.decl.h) + where);
    m_out.pictures.push_back(p.decl);
}

// The first lambda looks a name up in the offsets read so far, and the second reports an unknown
// name along with the current line.
int tcSkinPictureReader::offset_value(const char* text) {
    return skin_value::offset_expression(
        text,
        [this](const std::string& name, int& value) {
            const auto it = m_out.offsets.find(name);
            if (it != m_out.offsets.end()) value = it->second;
            return it != m_out.offsets.end();
        },
        [this](const std::string& name) {
            fail(QStringLiteral("the skin has no offset %1 (line %2)")
                     .arg(QString::fromStdString(name))
                     .arg(current_line()));
        });
}

bool read_skin_pictures(const QString& skin_folder, tsSkinPictures& out, QString& error) {
    tcSkinPictureReader reader(out);
    reader.set_path(QDir(skin_folder).absoluteFilePath(QStringLiteral("skin.xml")).toStdString());
    // A non-zero result from read_file means the file could not be read; faults found in its
    // content are checked next.
    if (reader.read_file() != 0) {
        error = QStringLiteral("cannot read ") + QString::fromStdString(reader.path());
        return false;
    }
    if (!reader.fault().isEmpty()) {
        error = reader.fault();
        return false;
    }
    // A skin that reads cleanly but declares no picture also fails.
    if (out.pictures.empty()) {
        error = QString::fromStdString(reader.path()) + QStringLiteral(" declares no pictures");
        return false;
    }
    return true;
}
