// The bundled default skin loads without a message, and every picture it
// declares is there in a size its section count divides.
#include "skin_fixture.h"
#include "skin/tcGuiImage.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultSkin, LoadsWithoutAMessageAndEveryPictureFitsItsSections) {
    zp90_test_app();
    tcRecordingBench bench(ZP90_DEFAULT_SKIN);
    ASSERT_EQ(bench.load_skin(), 0);
    // The loader announces the file it opens; anything else is a complaint.
    for (const std::string& line : bench.lines)
        if (line.rfind("Opening skin file", 0) != 0) ADD_FAILURE() << "the default skin says: " << line;
    int pictures = 0;
    for (const auto& object : bench.objects()) {
        const auto* image = dynamic_cast<const tcGuiImage*>(object.get());
        if (!image) continue;
        ++pictures;
        SCOPED_TRACE(object->name());
        ASSERT_TRUE(image->has_picture()) << "the picture file is missing or unreadable";
        ASSERT_GE(image->sections(), 1);
        const int along = image->vertical() ? image->picture_height() : image->picture_width();
        EXPECT_EQ(along % image->sections(), 0)
            << along << " pixels do not cut into " << image->sections() << " equal sections";
        EXPECT_GT(image->section_width(), 0);
        EXPECT_GT(image->section_height(), 0);
    }
    EXPECT_GT(pictures, 1);
}

} // namespace
