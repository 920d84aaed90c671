/*
 * Creates the converter's windows and hands the main window references to the ones it works with.
 * These stay owned here, so each must exist before it is attached.
 */
#include "ui/app/converter_windows.h"

ConverterWindows::ConverterWindows()
    : main_(std::make_unique<MainWindow>()), output_(std::make_unique<OutputWindow>()),
      about_(std::make_unique<AboutBox>()), splash_(std::make_unique<SplashScreen>()),
      message_(std::make_unique<MessageDialog>()), chooser_(std::make_unique<EffectChooser>()) {
    main_->AttachEffectChooser(*chooser_);
    progress_ = std::make_unique<ProgressWindow>();
    main_->AttachConversionWindows(*output_, *progress_, *message_);
    main_->AttachAboutBox(*about_);
}

ConverterWindows::~ConverterWindows() = default;
