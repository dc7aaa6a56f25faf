// Where the product's typefaces are taken from: a file the font engine can
// map (beside the program, then in the install prefix) before the copy built
// into the program, which is read whole into memory.
#include "fonts/tcBundledFonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void put(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("face");
}

TEST(BundledFonts, AFileBesideOrInThePrefixComesBeforeTheBuiltInCopy) {
    const struct {
        bool beside, prefix, folder_beside;
        const char* expected; // relative to the temporary root, or the built-in path
    } cases[] = {
        {false, false, false, ":/fonts/Lato-Bold.ttf"},
        {false, true, false, "share/zp90pro/fonts/Lato-Bold.ttf"},
        {true, true, false, "bin/fonts/Lato-Bold.ttf"},
        {true, false, false, "bin/fonts/Lato-Bold.ttf"},
        {false, true, true, "share/zp90pro/fonts/Lato-Bold.ttf"}, // a folder of that name is no face
        {false, false, true, ":/fonts/Lato-Bold.ttf"},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        if (c.beside) put(bin + QStringLiteral("/fonts/Lato-Bold.ttf"));
        if (c.prefix) put(root.filePath(QStringLiteral("share/zp90pro/fonts/Lato-Bold.ttf")));
        if (c.folder_beside) QDir().mkpath(bin + QStringLiteral("/fonts/Lato-Bold.ttf"));
        const QString expected = c.expected[0] == ':'
                                     ? QString::fromLatin1(c.expected)
                                     : QFileInfo(root.filePath(QString::fromLatin1(c.expected))).absoluteFilePath();
        EXPECT_EQ(bundled_font_path(bin, QStringLiteral("Lato-Bold.ttf")), expected) << c.expected;
    }
}

} // namespace
