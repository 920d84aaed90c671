/*
 * Builds the windows as one set with a single owner and publishes a raw pointer to each. The
 * pointers own nothing: they hold from CreateWindows until DestroyWindows, or until a second
 * CreateWindows replaces the set and moves them to the new one.
 */
#include "support/converter_windows.h"

MainWindow* mainWindow = nullptr;
OutputWindow* outputWindow = nullptr;
AboutBox* aboutBox = nullptr;
MessageDialog* messageDialog = nullptr;
EffectChooser* effectChooser = nullptr;
ProgressWindow* progressWindow = nullptr;

namespace {
std::unique_ptr<ConverterWindows> windows;
} // namespace

void CreateWindows() {
    windows = std::make_unique<ConverterWindows>();
    mainWindow = &windows->Main();
    outputWindow = &windows->Output();
    aboutBox = &windows->About();
    messageDialog = &windows->Message();
    effectChooser = &windows->Chooser();
    progressWindow = &windows->Progress();
}

void DestroyWindows() {
    windows.reset();
    mainWindow = nullptr;
    outputWindow = nullptr;
    aboutBox = nullptr;
    messageDialog = nullptr;
    effectChooser = nullptr;
    progressWindow = nullptr;
}
