// Each allocation of a save in turn fails (the first, the second, ...): every failure must come
// out as the engine's own error, keep an existing file as it was and leave no other behind, and
// leak nothing.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "imaging/image_error.h"
#include "imaging/image_writer.h"
#include "imaging_test_support.h"
#include "support/failing_allocations.h"

using namespace imaging_test;
namespace fs = std::filesystem;

namespace {

// Runs `save` (which writes `target`) with the 1st, 2nd, ... allocation failing until a run
// meets no failure. A run either throws the engine's error, keeping the file it replaces, or
// succeeds: some failures are taken in stride (the C library sorts in place when it gets no
// buffer, giving equal colours another order), and then the new file is whole.
template <class EngineError>
void EveryAllocationFails(const TempDir& dir, const std::string& target,
                          const std::function<void()>& save) {
    save(); // every lazy set-up of the libraries done once
    for (long nth = 1;; ++nth) {
        const std::vector<uint8_t> old = ReadFile(target);
        bool failed = false, happened = false;
        std::string what;
        what.reserve(256); // before the count is taken
        const long long before = BytesInUse();
        {
            FailingAllocation failing(nth);
            try {
                save();
            } catch (const EngineError& e) {
                failed = true;
                what = e.what();
            }
            happened = failing.Happened();
        }
        const long long after = BytesInUse(); // before a failed check allocates its message
        if (before >= 0) {
            ASSERT_EQ(after, before) << "allocation " << nth << " leaked: " << what;
        }
        if (failed) {
            EXPECT_EQ(ReadFile(target), old) << "allocation " << nth << ": " << what;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "allocation " << nth;
        if (!happened) {
            EXPECT_FALSE(failed) << what;
            EXPECT_GT(nth, 1) << "the save allocated nothing";
            return;
        }
    }
}

} // namespace

TEST(AllocationFailure, SavingAGifDocument) {
    TempDir dir;
    const std::string target = dir.file("a.gif");
    TGIFImage image;
    image.AddFrame(LetterF(PixelFormat::Indexed8));
    image.AddFrame(LetterF(PixelFormat::Indexed8));
    image.Images(1).Extensions.Add(std::make_unique<TGIFGraphicControlExtension>(&image.Images(1)));
    EveryAllocationFails<GIFException>(dir, target, [&] { image.SaveToFile(target); });
}

TEST(AllocationFailure, WritingEachImageFormat) {
    const Bitmap picture = LetterF();
    for (ImageFormat format : imaging_test::kEveryFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        TempDir dir;
        const std::string target = dir.file("picture");
        EveryAllocationFails<ImageError>(
            dir, target, [&] { WriteImageFile(picture, target, format, DefaultOptions(format)); });
    }
}
