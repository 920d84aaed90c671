#pragma once

#include <memory>

#include "ui/dialogs/about_box.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/splash_screen.h"
#include "ui/effect_chooser/effect_chooser_form.h"
#include "ui/main_window/main_window.h"
#include "ui/output_window/output_window.h"
#include "ui/progress_window/progress_window.h"

// The converter's windows: created once, in the start-up order, and given to each other; the
// last created is destroyed first. The splash goes as soon as it has been shown.
class ConverterWindows {
public:
    ConverterWindows();
    ~ConverterWindows();
    ConverterWindows(const ConverterWindows&) = delete;
    ConverterWindows& operator=(const ConverterWindows&) = delete;

    MainWindow& Main() { return *main_; }
    OutputWindow& Output() { return *output_; }
    AboutBox& About() { return *about_; }
    SplashScreen* Splash() { return splash_.get(); } // null once closed
    MessageDialog& Message() { return *message_; }
    EffectChooser& Chooser() { return *chooser_; }
    ProgressWindow& Progress() { return *progress_; }

    void CloseSplash() { splash_.reset(); }

private:
    // Declared in the start-up order, so members are destroyed the last created first.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<OutputWindow> output_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<SplashScreen> splash_;
    std::unique_ptr<MessageDialog> message_;
    std::unique_ptr<EffectChooser> chooser_;
    std::unique_ptr<ProgressWindow> progress_;
};
