#include "app/program.h"

// Each later window is made with the main window as its parent, which takes it over.
Program::Program(BaseState &state, const Services &services)
    : BaseForm(state, services), AboutForm(*new TAboutForm(services, &BaseForm)),
      EditIniForm(*new TEditIniForm(state, services, BaseForm, &BaseForm)), ZastForm(*new TZastForm(services, &BaseForm)),
      Audience(*new AudienceScreen(*BaseForm.RichEdit(), services.profiles, BaseForm)),
      Stage(BaseForm, state, services)
{
    BaseForm.setOtherWindows(&AboutForm, &EditIniForm, &ZastForm);
}
