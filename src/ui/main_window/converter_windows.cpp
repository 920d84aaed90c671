/*
 * Owns the program's windows through global pointers. CreateWindows builds them and hands the main
 * window the ones it works with, each after it has been created, since they are passed by
 * reference.
 */
#include "ui/main_window/converter_windows.h"

MainWindow* mainWindow = nullptr;
OutputWindow* outputWindow = nullptr;
AboutBox* aboutBox = nullptr;
SplashScreen* splashScreen = nullptr;
MessageDialog* messageDialog = nullptr;
EffectChooser* effectChooser = nullptr;
ProgressWindow* progressWindow = nullptr;

void CreateWindows() {
    mainWindow = new MainWindow;
    outputWindow = new OutputWindow;
    aboutBox = new AboutBox;
    splashScreen = new SplashScreen;
    messageDialog = new MessageDialog;
    effectChooser = new EffectChooser;
    mainWindow->AttachEffectChooser(*effectChooser);
    progressWindow = new ProgressWindow;
    mainWindow->AttachConversionWindows(*outputWindow, *progressWindow, *messageDialog);
}

namespace {
// Taking the pointer by reference resets the global itself; deleting null does nothing, so
// destroying twice is harmless.
template <typename T> void destroy(T*& form) {
    delete form;
    form = nullptr;
}
} // namespace

void DestroyWindows() {
    destroy(progressWindow);
    destroy(effectChooser);
    destroy(messageDialog);
    destroy(splashScreen);
    destroy(aboutBox);
    destroy(outputWindow);
    destroy(mainWindow);
}
