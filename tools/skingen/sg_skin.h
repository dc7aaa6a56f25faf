// What skingen reads of a skin: its colours, its offsets and the pictures
// it declares. The skin file is read as the program reads it, with the
// table-driven XML reader: skin.xml and the files it joins as external
// entities, containers included, and values in the program's syntax
// (offset expressions, colour names and literals).
#pragma once

#include "sg_paint.h"
#include "util/tcXmlData.h"

#include <QColor>
#include <QString>

#include <map>
#include <string>
#include <vector>

struct tsSkinPictures {
    std::map<std::string, QColor> colours;
    std::map<std::string, int> offsets;
    std::vector<tsPictureDecl> pictures; // each file once, in skin order
};

// Reads SKIN_FOLDER/skin.xml into `out`. False with `error` set when the
// file cannot be read, or a picture names no painter kind, a kind no
// painter draws, or a size the skin does not define.
bool read_skin_pictures(const QString& skin_folder, tsSkinPictures& out, QString& error);

// The reader behind read_skin_pictures.
class tcSkinPictureReader : public tcXmlData {
public:
    explicit tcSkinPictureReader(tsSkinPictures& out) : m_out(out) {}

    const tsXmlStateEntry* state_table() const override;
    // The first fault met while reading; empty when none.
    const QString& fault() const { return m_fault; }

private:
    enum { ST_SKIN = 3 };
    struct tsPending {
        tsPictureDecl decl;
        std::string width, height; // offset expressions
    };

    void start_skin(const char* name, const char** attrs);
    void start_colour(const char* name, const char** attrs);
    void start_offset(const char* name, const char** attrs);
    void start_image(const char* name, const char** attrs);
    void attr_colour(const char* value, int index);
    void attr_offset(const char* value, int index);
    void attr_image(const char* value, int index);
    void end_image();
    int offset_value(const char* text);
    void fail(const QString& fault);

    friend const tsXmlStateEntry* picture_state_table();

    tsSkinPictures& m_out;
    std::string m_entry; // the colour or offset being read
    tsPending m_image;
    QString m_fault;
};
