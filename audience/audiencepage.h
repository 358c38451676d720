#pragma once

#include "audience/audiencesettings.h"

#include <QWidget>
#include <memory>

namespace Ui {
class AudiencePage;
}
class AudienceScreen;
class QScreen;

/**
 * The audience screen's settings as a page of a settings dialog: on or off, the screen, the
 * font size and the colours. load() fills it from the audience screen, save() hands its values
 * back (the audience screen then moves at once and stores them).
 */
class AudiencePage : public QWidget
{
    Q_OBJECT

public:
    explicit AudiencePage(AudienceScreen &audience, QWidget *parent = nullptr);
    ~AudiencePage() override;

    /** Shows the settings in force and lists the screens there are now. */
    void load();
    void save();

    /** The settings as the page shows them. */
    AudienceSettings settings() const;
    void setSettings(const AudienceSettings &settings);

    /** "HDMI-1 (LG TV) 1920×1080 at 1920, 0": a screen as the list names it. */
    static QString screenText(const QScreen &screen);

private:
    AudienceScreen &m_audience;
    std::unique_ptr<Ui::AudiencePage> m_ui;
};
