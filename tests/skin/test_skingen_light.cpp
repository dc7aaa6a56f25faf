// skingen's light variant of the skin files: the colours the skin declares
// (in skin.xml, its joined files and its containers) are turned over in
// place; comments, names of colours and every other byte stay.
#include "sg_light.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// True only if the file opens and every byte is written.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray read(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the expected output with the same light_of on the colour, as uppercase RRGGBB without the
// "#".
QByteArray light_hex(const char* rrggbb) {
    return light_of(QColor(QStringLiteral("#") + QLatin1String(rrggbb))).name().mid(1).toUpper().toLatin1();
}

TEST(SkingenLight, TurnsOverTheDeclaredColoursInPlace) {
    QTemporaryDir in, out;
    ASSERT_TRUE(in.isValid() && out.isValid());
    // The skin pulls in pal.xml through an entity, carries a colour inside a comment, a colour
    // given by name, and an rgba colour in a container written with single quotes.
    const QByteArray skin = "<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE skin [\n<!ENTITY pal SYSTEM \"pal.xml\">\n]>\n"
                            "<!-- the comment names rgb=\"112233\" and keeps it -->\n"
                            "<skin>\n  &pal;\n"
                            "  <color id=\"REF\" rgb=\"TEXT\"/>\n"
                            "  <container id=\"C\">\n    <color\n      id=\"INNER\" rgba='20406080'/>\n  </container>\n"
                            "</skin>\n";
    const QByteArray pal = "<color id=\"TEXT\" rgb=\"E6E8EB\"/>\n"
                           "<gradient id=\"G\" stops=\"0.0,2C3035;1.0,23262A\"/>\n";
    ASSERT_TRUE(write(in.filePath("skin.xml"), skin));
    ASSERT_TRUE(write(in.filePath("pal.xml"), pal));

    QString error;
    ASSERT_TRUE(write_light_skin_files(in.path(), out.path(), error)) << error.toStdString();

    QByteArray want_skin = skin;
    // Only the RGB part of the rgba value is turned; the alpha "80", the quotes and the layout
    // stay.
    want_skin.replace("'20406080'", "'" + light_hex("204060") + "80'");
    // The comment's "112233" and the named colour TEXT are left as they were.
    EXPECT_EQ(read(out.filePath("skin.xml")), want_skin);
    QByteArray want_pal = pal;
    want_pal.replace("E6E8EB", light_hex("E6E8EB"));
    // Each gradient stop colour is turned; the stop positions stay.
    want_pal.replace("2C3035", light_hex("2C3035"));
    want_pal.replace("23262A", light_hex("23262A"));
    EXPECT_EQ(read(out.filePath("pal.xml")), want_pal);
    // Guards against a light_of that returns its input, which would make the comparison prove
    // nothing.
    EXPECT_NE(want_pal, pal);
}

TEST(SkingenLight, AnUnreadableSkinWritesNothing) {
    QTemporaryDir in, out;
    ASSERT_TRUE(in.isValid() && out.isValid());
    // The color element is never closed, so the file cannot be parsed.
    ASSERT_TRUE(write(in.filePath("skin.xml"), "<skin><color id=\"A\" rgb=\"112233\"></skin>"));
    QString error;
    EXPECT_FALSE(write_light_skin_files(in.path(), out.path(), error));
    EXPECT_FALSE(error.isEmpty());
    // On failure the output folder is left without any file.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
