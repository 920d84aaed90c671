/*
 * Checks the fixed tables behind the main window's lists, with no window made: filters, effects
 * and capture types are each looked up by index, and filters and effect names are also traced
 * back. Bad indexes follow a rule of their own in each table: filters and capture formats fall
 * back to a default, effect tags give no value.
 */
#include <string>

#include <gtest/gtest.h>

#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/main_window_texts.h"

TEST(MainWindowChoices, FilterEntriesStandForTheirFilters) {
    // In list order. The loop runs to kFilterCount, so an added filter needs its entry here or the
    // loop reads past the array.
    const ResampleFilter filters[] = {ResampleFilter::BSpline, ResampleFilter::Lanczos3,
                                      ResampleFilter::None};
    for (int i = 0; i < kFilterCount; ++i) {
        EXPECT_EQ(FilterOfListIndex(i), filters[i]) << kFilterItems[i];
        EXPECT_EQ(ListIndexOf(filters[i]), i) << kFilterItems[i];
    }
    EXPECT_STREQ(kFilterItems[kDefaultFilterIndex], "Sharpen");
    // -1 is the index a QComboBox reports when nothing is selected; it gets the same filter as
    // entry 0.
    EXPECT_EQ(FilterOfListIndex(-1), ResampleFilter::BSpline);
}

// The chooser's buttons, the label's names and the effects agree, and the label's text finds
// its effect again; a text that is none of the names is no effect.
TEST(MainWindowChoices, EffectTagsNamesAndEffects) {
    const struct {
        Effect effect;
        const char* name;
    } effects[kEffectCount] = {
        {Effect::None, "None"},           {Effect::BlackWhite, "Black/White"},
        {Effect::GrayScale, "GrayScale"}, {Effect::Emboss, "Emboss"},
        {Effect::Invert, "Invert"},       {Effect::Blur, "Blur"},
        {Effect::Sharpen, "Sharpen"},     {Effect::Noise, "Noise"},
        {Effect::Brighten, "Brighten"},   {Effect::Red, "Red"},
        {Effect::Green, "Green"},         {Effect::Blue, "Blue"},
    };
    for (int tag = 0; tag < kEffectCount; ++tag) {
        EXPECT_EQ(EffectOfTag(tag), effects[tag].effect) << tag;
        EXPECT_STREQ(EffectName(effects[tag].effect), effects[tag].name);
        EXPECT_EQ(EffectOfName(effects[tag].name), effects[tag].effect) << effects[tag].name;
    }
    // No value here, so a bad tag can be told from the real effect None at tag 0.
    EXPECT_EQ(EffectOfTag(-1), std::nullopt);
    EXPECT_EQ(EffectOfTag(kEffectCount), std::nullopt);
    // Names match exactly: a different case or a trailing blank is enough to miss.
    for (const char* other : {"none", "Black/White ", ""})
        EXPECT_EQ(EffectOfName(other), Effect::None) << '"' << other << '"';
}

// Each file type's pattern is the extension its format is saved with, so a name typed without
// one gets what the type promises.
TEST(MainWindowChoices, CaptureTypesMatchTheirFormats) {
    for (int i = 0; i < kCaptureTypeCount; ++i) {
        const CaptureType& type = kCaptureTypes[i];
        EXPECT_EQ(std::string("*.") + FormatExtension(type.Format), type.Pattern)
            << type.Description;
        EXPECT_EQ(CaptureFormatOfIndex(i), type.Format) << type.Description;
    }
    EXPECT_STREQ(kCaptureTypes[kCaptureDefaultIndex].Description, "TIFF Bitmap (TIF)");
    EXPECT_EQ(CaptureFormatOfIndex(-1), ImageFormat::Tiff);
    EXPECT_EQ(CaptureFormatOfIndex(kCaptureTypeCount), ImageFormat::Tiff);
}

TEST(MainWindowTexts, ThumbnailRefusalNamesTheCountAndTheLimit) {
    // The count, the limit and the megabytes appear as given, with no digit grouping.
    EXPECT_EQ(ThumbnailRefusalText({ThumbnailProblem::TooMany, 216003, 40000, 858}),
              "This range would keep about 216003 thumbnails, more than the 40000 the frame strip "
              "can hold in memory (about 858 MB). Choose a shorter range or fewer images per "
              "second.");
    EXPECT_EQ(ThumbnailRefusalText({}), "");
}
