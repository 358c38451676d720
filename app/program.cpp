#include "app/program.h"

#include "audience/audiencepage.h"
#include "stage/tstageform.h"

#include <QCoreApplication>

// Each later window is made with the main window as its parent, which takes it over.
Program::Program(BaseState &state, const Services &services)
    : BaseForm(state, services), AboutForm(*new TAboutForm(services, &BaseForm)),
      EditIniForm(*new TEditIniForm(state, services, BaseForm, &BaseForm)), ZastForm(*new TZastForm(services, &BaseForm)),
      Audience(*new AudienceScreen(*BaseForm.RichEdit(), services.profiles, BaseForm)),
      Stage(BaseForm, state, services), StageMidi(Stage, services.profiles)
{
    BaseForm.setOtherWindows(&AboutForm, &EditIniForm, &ZastForm);

    // The audience screen's settings are a page of the Stage dialog, and its on/off an action.
    auto *audiencePage = new AudiencePage(Audience);
    Stage.form().addPage(audiencePage, QCoreApplication::translate("Program", "Audience screen"));
    QObject::connect(&Stage, &stage::StageControl::formOpening, audiencePage, &AudiencePage::load);
    QObject::connect(&Stage, &stage::StageControl::formAccepted, audiencePage, &AudiencePage::save);
    Stage.setAudienceToggle([this] { Audience.toggle(); });
}
