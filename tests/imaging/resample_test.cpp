/*
 * Checks Resample and the row-sharing loop ParallelRows against results worked out independently.
 * The Ideal functions evaluate the continuous kernels in floating point and IdealRow applies them
 * to one row; the tests compare Resample's bytes with that, and also with properties that need no
 * kernel, such as flat areas, transposition and picking source pixels by index. The remaining
 * tests follow progress reports, stop requests and exceptions from the worker function out to the
 * caller.
 */
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/parallel_rows.h"
#include "imaging/resample.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

const ResampleFilter AllFilters[] = {ResampleFilter::BSpline, ResampleFilter::Lanczos3,
                                     ResampleFilter::None};

// The cubic B-spline, zero from distance 2 outwards. The branches meet at 1: 2/3 - 1 + 1/2 = 1/6
// and (2 - 1)^3 / 6 = 1/6. At 0 it is only 2/3, so it blurs even without a size change.
double IdealBSpline(double x) {
    x = std::fabs(x);
    if (x < 1) return 2.0 / 3 - x * x + x * x * x / 2;
    if (x < 2) return std::pow(2 - x, 3) / 6;
    return 0;
}

// sinc(x) times sinc(x / 3), cut off at 3. Zero is handled apart, as the formula would give 0 / 0
// there. At other whole numbers sin(pi x) vanishes, so neighbours add nothing at an unchanged
// size.
double IdealLanczos3(double x) {
    if (x == 0) return 1;
    if (std::fabs(x) >= 3) return 0;
    const double pi = std::acos(-1.0);
    return 3 * std::sin(pi * x) * std::sin(pi * x / 3) / (pi * pi * x * x);
}

// One row resampled by the continuous kernel, scaled when reducing and normalised over the
// source pixels it covers.
std::vector<double> IdealRow(const std::vector<double>& source, int target, ResampleFilter f) {
    // From 30 to 10 pixels scale and stretch are both 3, so the kernel widens to cover the source
    // pixels being merged; from 30 to 75 scale is 0.4 and stretch stays 1, which keeps the kernel
    // from shrinking below its own width.
    const double scale = double(source.size()) / target, stretch = std::max(1.0, scale);
    std::vector<double> out;
    for (int i = 0; i < target; ++i) {
        // Positions are pixel centres: from 30 to 10, target 0 lies at 0.5 * 3 = 1.5, the centre
        // of source pixel 1.
        const double center = (i + 0.5) * scale;
        double sum = 0, weight = 0;
        for (size_t j = 0; j < source.size(); ++j) {
            double x = (j + 0.5 - center) / stretch;
            double w = f == ResampleFilter::BSpline ? IdealBSpline(x) : IdealLanczos3(x);
            sum += w * source[j];
            weight += w;
        }
        // Dividing by the weight makes up for the part of the kernel beyond the row's ends.
        // Lanczos has negative lobes and can overshoot, hence the clamp to the byte range.
        out.push_back(std::clamp(sum / weight, 0.0, 255.0));
    }
    return out;
}

Bitmap RowPicture(const std::vector<double>& values, int height) {
    Bitmap b(static_cast<int>(values.size()), height);
    for (int y = 0; y < height; ++y)
        for (size_t x = 0; x < values.size(); ++x) {
            // Green carries the inverse, so one picture tests a rising and a falling edge at once.
            uint8_t v = static_cast<uint8_t>(values[x]);
            b.setPixel(static_cast<int>(x), y, {v, static_cast<uint8_t>(255 - v), v});
        }
    return b;
}

} // namespace

TEST(Resample, FlatStaysExactlyFlat) {
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {40, 25}, {641, 359}, {13, 200}};
    for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
        Bitmap flat(37, 23, format);
        flat.fill({201, 7, 99});
        for (ResampleFilter f : AllFilters)
            for (auto [w, h] : sizes) {
                Bitmap out = Resample(flat, w, h, f);
                ASSERT_EQ(out.width(), w);
                ASSERT_EQ(out.height(), h);
                EXPECT_EQ(out.format(), format);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(out.pixel(x, y), (RgbColor{201, 7, 99}))
                            << int(f) << " " << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(Resample, SawtoothTakesTheFloorOfTheScaledPosition) {
    const Bitmap f = LetterF();
    Bitmap doubled = Resample(f, 12, 10, ResampleFilter::None);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(doubled.pixel(x, y), f.pixel(x / 2, y / 2));
    // 6 -> 4 columns takes 0, 1, 3, 4; 5 -> 3 rows takes 0, 1, 3.
    Bitmap reduced = Resample(f, 4, 3, ResampleFilter::None);
    // Column x comes from floor(x * 6 / 4): 0, 1.5, 3 and 4.5 give 0, 1, 3 and 4.
    const int cols[] = {0, 1, 3, 4}, rows[] = {0, 1, 3};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(reduced.pixel(x, y), f.pixel(cols[x], rows[y]));
}

TEST(Resample, ZeroKeepsTheOwnSizeAndTheFilterStillRuns) {
    const Bitmap f = LetterF();
    EXPECT_EQ(Resample(f, 0, 0, ResampleFilter::None), f);
    EXPECT_EQ(Resample(f, 0, 0, ResampleFilter::Lanczos3), f); // zero at whole-pixel offsets
    Bitmap smooth = Resample(f, 0, 9, ResampleFilter::BSpline);
    EXPECT_EQ(smooth.width(), 6);
    EXPECT_EQ(smooth.height(), 9);
    // The B-spline blurs even at the same size: the F's stem is no longer pure red.
    Bitmap same = Resample(f, 6, 5, ResampleFilter::BSpline);
    EXPECT_NE(same.pixel(1, 2), Red);
    EXPECT_EQ(Resample(LetterF(PixelFormat::Indexed8), 3, 3, ResampleFilter::None).format(),
              PixelFormat::Bgr24);
}

TEST(Resample, RampAndEdgeFollowTheIdealKernels) {
    std::vector<double> ramp, edge;
    for (int i = 0; i < 30; ++i) ramp.push_back(20 + i * 7);
    for (int i = 0; i < 30; ++i) edge.push_back(i < 13 ? 30 : 220);
    for (ResampleFilter f : {ResampleFilter::BSpline, ResampleFilter::Lanczos3})
        for (const auto* row : {&ramp, &edge})
            for (int target : {75, 31, 10, 7}) {
                Bitmap out = Resample(RowPicture(*row, 3), target, 3, f);
                std::vector<double> ideal = IdealRow(*row, target, f);
                for (int x = 0; x < target; ++x) {
                    RgbColor c = out.pixel(x, 1);
                    // One level of rounding is allowed, plus a little for floating point.
                    ASSERT_NEAR(c.r, ideal[x], 1.01) << int(f) << " -> " << target << " at " << x;
                    ASSERT_NEAR(c.g, 255 - ideal[x], 1.01);
                }
            }
    // Lanczos rings at an edge where the B-spline stays within the two levels.
    Bitmap sharp = Resample(RowPicture(edge, 1), 75, 1, ResampleFilter::Lanczos3);
    Bitmap smooth = Resample(RowPicture(edge, 1), 75, 1, ResampleFilter::BSpline);
    int sharpMax = 0, smoothMax = 0;
    for (int x = 0; x < 75; ++x) {
        sharpMax = std::max<int>(sharpMax, sharp.pixel(x, 0).r);
        smoothMax = std::max<int>(smoothMax, smooth.pixel(x, 0).r);
    }
    EXPECT_GT(sharpMax, 220);
    // The B-spline's weights are never negative, so a result cannot exceed the larger source
    // level, 220; with Lanczos it can.
    EXPECT_EQ(smoothMax, 220);
}

TEST(Resample, ColumnsAndRowsAreTreatedAlike) {
    // The transposed picture gives the transposed result.
    Bitmap a(9, 4), t(4, 9);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            // The three channels vary by x, by y and by both, so a mix-up of the axes shows. The
            // product reaches 8 * 3 * 13 = 312 and is cut to its low byte, 56.
            RgbColor c{static_cast<uint8_t>(x * 29), static_cast<uint8_t>(y * 60),
                       static_cast<uint8_t>((x * y * 13) & 255)};
            a.setPixel(x, y, c);
            t.setPixel(y, x, c);
        }
    for (ResampleFilter f : AllFilters) {
        Bitmap ra = Resample(a, 20, 3, f), rt = Resample(t, 3, 20, f);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(ra.pixel(x, y), rt.pixel(y, x)) << int(f);
    }
}

TEST(ParallelRows, EveryRowOnceAndEitherThreadsErrorReachesTheCaller) {
    constexpr int kRows = 1000;
    std::vector<int> visits(kRows, 0);
    ParallelRows(kRows, ParallelWorkThreshold, {}, [&](int begin, int end) {
        // No lock is needed as long as bands do not overlap, since each thread then touches
        // different elements.
        for (int y = begin; y < end; ++y) ++visits[y];
    });
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), kRows);

    // Which thread takes a band is not fixed, so the failing band is the first, the last or
    // every one; in each case the other thread is joined and the error comes out, no terminate.
    for (int failing : {0, kRows - 1, -1}) {
        EXPECT_THROW(ParallelRows(kRows, ParallelWorkThreshold, {},
                                  [&](int begin, int end) {
                                      // -1 makes every band throw, otherwise only the band holding
                                      // the failing row.
                                      if (failing < 0 || (failing >= begin && failing < end))
                                          throw std::length_error("row failed");
                                  }),
                     std::length_error)
            << failing;
    }
}

TEST(ParallelRows, AStopRequestHaltsBothThreads) {
    constexpr int kRows = 10000;
    std::vector<int> visits(kRows, 0);
    const ProgressCallback stopAtOnce = [](int) { return false; };
    // Slow bands, so that the helper cannot finish them all before the first report.
    EXPECT_THROW(ParallelRows(kRows, ParallelWorkThreshold, {&stopAtOnce, 0, 100},
                              [&](int begin, int end) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                  for (int y = begin; y < end; ++y) ++visits[y];
                              }),
                 OperationStopped);
    // A missing row is proof that work stopped early; which rows were done depends on timing.
    EXPECT_LT(std::count(visits.begin(), visits.end(), 1), kRows);
}

TEST(Resample, ProgressRisesToAHundredAndAStopThrows) {
    Bitmap picture(300, 200);
    picture.fill({10, 20, 30});
    for (ResampleFilter f : AllFilters) {
        std::vector<int> seen;
        const ProgressCallback record = [&](int percent) {
            seen.push_back(percent);
            return true;
        };
        Resample(picture, 640, 480, f, record);
        ASSERT_FALSE(seen.empty()) << int(f);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << int(f);
        EXPECT_EQ(seen.back(), 100) << int(f);

        int calls = 0;
        // Returns true on the first call and false on the second. The count checked below then
        // shows that nothing is reported after a refusal.
        const ProgressCallback stopSecond = [&](int) { return ++calls < 2; };
        EXPECT_THROW(Resample(picture, 640, 480, f, stopSecond), OperationStopped) << int(f);
        EXPECT_EQ(calls, 2) << int(f);
    }
}
