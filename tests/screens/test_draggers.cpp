// The equaliser responses the EQ draggers draw: section shapes at their
// characteristic points, cuts narrower than boosts, the frequency grid's
// ends.
#include "screens/tcPEQDragger.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(EqResponse, SectionsAtTheirCharacteristicPoints) {
    const struct {
        const char* what;
        double got, want, tolerance;
    } cases[] = {
        {"peak gives its gain at the centre", eq_response::peaking(1000, 1000, 1.0, 6.0), 6.0, 1e-4},
        {"cut gives its gain at the centre", eq_response::peaking(1000, 1000, 1.0, -9.0), -9.0, 1e-4},
        {"peak is flat far below", eq_response::peaking(20, 5000, 1.0, 12.0), 0.0, 0.05},
        {"flat section is flat", eq_response::peaking(300, 1000, 2.0, 0.0), 0.0, 1e-9},
        {"low shelf boosts the bottom", eq_response::low_shelf(20, 500, 8.0), 8.0, 0.3},
        {"low shelf leaves the top", eq_response::low_shelf(20000, 100, 8.0), 0.0, 0.05},
        {"low shelf cuts the bottom", eq_response::low_shelf(20, 500, -8.0), -8.0, 0.3},
        {"high shelf boosts the top", eq_response::high_shelf(20000, 2000, 8.0), 8.0, 0.3},
        {"high shelf leaves the bottom", eq_response::high_shelf(20, 5000, 8.0), 0.0, 0.05},
        {"high shelf cuts the top", eq_response::high_shelf(20000, 2000, -8.0), -8.0, 0.3},
        {"bad input is flat", eq_response::peaking(1000, 0, 1.0, 6.0), 0.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

// A cut is narrowed by 10^(g/20): a -6 dB cut at q = 1 is drawn with half
// the x of a +6 dB boost, which makes it the boost's mirror image in dB.
// Without the narrowing the cut would be about twice as wide.
TEST(EqResponse, CutIsTheMirrorOfTheSameBoost) {
    for (double g : {3.0, 6.0, 12.0})
        for (double q : {0.5, 1.0, 2.5})
            for (double f : {100.0, 500.0, 900.0, 1100.0, 2000.0, 8000.0})
                EXPECT_NEAR(eq_response::peaking(f, 1000, q, -g), -eq_response::peaking(f, 1000, q, g), 1e-4)
                    << "g " << g << " q " << q << " f " << f;
}

TEST(EqResponse, FrequencyGridRunsFrom20HzTo20kHzOnePointPerColumn) {
    for (int n : {2, 10, 706, 736}) {
        const std::vector<float> grid = eq_response::frequency_grid(n);
        ASSERT_EQ(grid.size(), static_cast<size_t>(n));
        EXPECT_FLOAT_EQ(grid.front(), 20.0f);
        EXPECT_NEAR(grid.back(), 20000.0f, 20000.0f * 1e-3f) << n;
        for (size_t i = 1; i < grid.size(); ++i) ASSERT_GT(grid[i], grid[i - 1]);
    }
    EXPECT_TRUE(eq_response::frequency_grid(0).empty());
}

// The band kinds' time and ratio axes are logarithmic with the maximum at
// the top.
TEST(GraphAxis, VerticalLogarithmicAxisEndsAndRoundTrip) {
    tsGraphAxis axis;
    axis.kind = tsGraphAxis::VERTICAL_LOG;
    axis.min = 10;
    axis.max = 1000;
    axis.length = 200;
    const struct {
        double value;
        int pixel;
    } cases[] = {{10, 200}, {100, 100}, {1000, 0}, {0, 200}};
    for (const auto& c : cases) EXPECT_EQ(axis.to_pixel(c.value), c.pixel) << c.value;
    for (int p : {0, 37, 100, 199, 200}) EXPECT_EQ(axis.to_pixel(axis.to_value(p)), p) << p;
}
