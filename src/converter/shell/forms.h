#pragma once

#include "converter/conversion/effect_chooser_form.h"
#include "converter/conversion/run_form.h"
#include "converter/conversion/sure_form.h"
#include "converter/conversion/wait_form.h"
#include "converter/shell/about_form.h"
#include "converter/shell/main_window.h"
#include "converter/shell/splash_form.h"

// The converter's windows, each created once at start; null before and after (the message
// dialog's sure_Form is declared with it).
extern TForm1* Form1;
extern TRUN_FORM* RUN_FORM;
extern Tabout_form* about_form;
extern Tlogo_flash* logo_flash;
extern TForm3* Form3;
extern TForm_wait* Form_wait;

// Creates the seven windows in the start-up order.
void CreateForms();
// Destroys those still alive, the last created first.
void DestroyForms();
