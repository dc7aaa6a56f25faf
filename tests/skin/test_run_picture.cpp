// Large flat pictures kept as runs of colour: every part comes back pixel
// for pixel, busy pictures stay pixels, drawing a part (clipped, moved or
// scaled) puts on the surface what drawing the whole picture puts there,
// and a skin's big background is kept as runs yet paints the same.
#include "skin_window.h"

#include "skin/tcGuiImage.h"
#include "skin/tcRunPicture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A background as the skin generator draws one: a vertical gradient, a
// title strip with a few marks, a darker foot.
QImage flat_picture(QImage::Format format, QSize size = QSize(640, 360)) {
    QImage picture(size, format);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(40, 44, 52));
    gradient.setColorAt(1, QColor(28, 30, 36));
    p.fillRect(picture.rect(), gradient);
    p.fillRect(QRect(0, 0, size.width(), 30), QColor(50, 54, 62));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 170, 230), 2));
    p.drawEllipse(QRect(12, 6, 18, 18));
    p.drawLine(40, 8, 200, 22);
    p.fillRect(QRect(0, size.height() - 24, size.width(), 24), QColor(20, 21, 25, 200));
    return picture;
}

QImage noise(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    uint32_t seed = 99;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            picture.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return picture;
}

TEST(RunPicture, FlatPicturesComeBackExactlyBusyOnesAreRefused) {
    const QRect parts[] = {QRect(0, 0, 640, 360), QRect(10, 5, 40, 30), QRect(600, 340, 100, 100),
                           QRect(-5, 100, 20, 1), QRect(639, 0, 1, 360)};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage picture = flat_picture(format);
        const size_t pixel_bytes = static_cast<size_t>(picture.width() * picture.height() * 4);
        const std::optional<tcRunPicture> runs = tcRunPicture::encode(picture, pixel_bytes / 4);
        ASSERT_TRUE(runs.has_value()) << format;
        EXPECT_LT(runs->bytes(), pixel_bytes / 20) << format;
        EXPECT_EQ(runs->size(), picture.size());
        for (const QRect& part : parts) {
            const QRect inside = part.intersected(picture.rect());
            EXPECT_EQ(runs->decode(part), picture.copy(inside)) << format;
        }
        EXPECT_TRUE(runs->decode(QRect(700, 0, 10, 10)).isNull());
    }
    EXPECT_FALSE(tcRunPicture::encode(noise(QSize(256, 256)), 256 * 256).has_value());
    EXPECT_FALSE(tcRunPicture::encode(QImage(), 1000).has_value());
}

// Whatever the clip and the painter's transform, drawing a part through
// the runs lands on the surface exactly as drawing that part of the
// picture does (within the clip, which is all a paint may touch).
TEST(RunPicture, DrawingAPartMatchesDrawingThePicture) {
    const QImage picture = flat_picture(QImage::Format_RGB32);
    const std::optional<tcRunPicture> runs = tcRunPicture::encode(picture, 1 << 20);
    ASSERT_TRUE(runs.has_value());
    const struct {
        const char* what;
        QRect clip; // empty: none
        QPoint at;
        QRect part;
        qreal scale;
    } cases[] = {
        {"whole, unclipped", QRect(), QPoint(0, 0), QRect(0, 0, 640, 360), 1.0},
        {"a meter's strip", QRect(100, 40, 12, 200), QPoint(0, 0), QRect(0, 0, 640, 360), 1.0},
        {"moved part", QRect(30, 30, 300, 120), QPoint(25, 17), QRect(5, 3, 400, 200), 1.0},
        {"scaled up", QRect(50, 50, 90, 70), QPoint(0, 0), QRect(0, 0, 640, 360), 1.5},
        {"scaled down", QRect(10, 10, 200, 150), QPoint(0, 0), QRect(0, 0, 640, 360), 0.75},
    };
    for (const auto& c : cases) {
        QImage from_runs(QSize(800, 600), QImage::Format_RGB32), from_picture(QSize(800, 600), QImage::Format_RGB32);
        from_runs.fill(Qt::magenta);
        from_picture.fill(Qt::magenta);
        for (QImage* target : {&from_runs, &from_picture}) {
            QPainter p(target);
            p.scale(c.scale, c.scale);
            if (!c.clip.isEmpty()) p.setClipRect(c.clip);
            if (target == &from_runs)
                runs->draw(p, c.at, c.part);
            else
                p.drawImage(c.at, picture, c.part);
        }
        EXPECT_EQ(from_runs, from_picture) << c.what;
    }
}

// The skin's background is kept as runs, and the window shows it as the
// picture file has it.
TEST(RunPicture, SkinBackgroundIsKeptAsRunsAndPaintsTheSame) {
    tcTempSkin skin("<image id=\"BKGRND\" file=\"bkgrnd.png\"/>");
    const QImage picture = flat_picture(QImage::Format_RGB32, QSize(480, 300));
    ASSERT_TRUE(picture.save(QString::fromStdString(skin.folder() + "/bkgrnd.png")));
    auto owned = std::make_unique<tcRecordingBench>(skin.folder());
    tcRecordingBench* bench = owned.get();
    ASSERT_EQ(bench->load_skin(), 0);
    tcGQGuiWidget widget(std::move(owned));
    widget.resize(480, 300);
    bench->show_surface();
    const tcGuiImage* background = bench->find_image("BKGRND");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->kept_as_runs());
    EXPECT_EQ(background->picture_width(), 480);
    EXPECT_EQ(background->pixmap().toImage().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(widget.grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

} // namespace
