/*
 * Holds the program's windows in global pointers and wires the main one to the chooser and the
 * conversion windows once those exist.
 */
#include "ui/main_window/forms.h"

TForm1* Form1 = nullptr;
TRUN_FORM* RUN_FORM = nullptr;
Tabout_form* about_form = nullptr;
Tlogo_flash* logo_flash = nullptr;
Tsure_Form* sure_Form = nullptr;
TForm3* Form3 = nullptr;
TForm_wait* Form_wait = nullptr;

void CreateForms() {
    Form1 = new TForm1;
    RUN_FORM = new TRUN_FORM;
    about_form = new Tabout_form;
    logo_flash = new Tlogo_flash;
    sure_Form = new Tsure_Form;
    Form3 = new TForm3;
    Form1->AttachEffectChooser(*Form3);
    Form_wait = new TForm_wait;
    // The three pointers are dereferenced here, so this call has to follow the creation of
    // Form_wait.
    Form1->AttachConversionWindows(*RUN_FORM, *Form_wait, *sure_Form);
}

namespace {
// Taking the pointer by reference nulls the global itself, so a second DestroyForms deletes only
// null pointers, which does nothing.
template <typename T> void destroy(T*& form) {
    delete form;
    form = nullptr;
}
} // namespace

void DestroyForms() {
    destroy(Form_wait);
    destroy(Form3);
    destroy(sure_Form);
    destroy(logo_flash);
    destroy(about_form);
    destroy(RUN_FORM);
    destroy(Form1);
}
