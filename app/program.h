#pragma once

#include "about/taboutform.h"
#include "audience/audiencescreen.h"
#include "app/tbaseform.h"
#include "app/tzastform.h"
#include "editor/teditiniform.h"
#include "stage/stagecontrol.h"
#include "stage/stagemidi.h"

/**
 * The program's four windows, each created once and kept for the whole run, in this order: the
 * main window first (its creation handler runs before any other window exists), then the About
 * box, the button editor and the splash screen.
 *
 * The main window is the program's; the three later windows are the main window's own dialogs
 * (its children), which it destroys, once, right after its destruction handler. The references
 * here are valid as long as the program is.
 *
 * The audience screen (off until the user turns it on) follows the main window's text pane.
 * Stage control (keys, pedals and MIDI driving the main window) and its MIDI input are made
 * last, once the main window has read its settings, and go first.
 */
class Program
{
public:
    Program(BaseState &state, const Services &services);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    TBaseForm BaseForm;
    TAboutForm &AboutForm;
    TEditIniForm &EditIniForm;
    TZastForm &ZastForm;
    AudienceScreen &Audience;
    stage::StageControl Stage;
    stage::StageMidi StageMidi;
};
