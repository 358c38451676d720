#include "audience/audiencepage.h"

#include "audience/audiencescreen.h"
#include "ui_audiencepage.h"

#include <QGuiApplication>
#include <QScreen>

AudiencePage::AudiencePage(AudienceScreen &audience, QWidget *parent)
    : QWidget(parent), m_audience(audience), m_ui(std::make_unique<Ui::AudiencePage>())
{
    m_ui->setupUi(this);
    load();
}

AudiencePage::~AudiencePage() = default;

QString AudiencePage::screenText(const QScreen &screen)
{
    const QRect area = screen.geometry();
    QString text = screen.name();
    if (!screen.model().isEmpty() && screen.model() != screen.name())
        text += QStringLiteral(" (%1)").arg(screen.model());
    return text + QStringLiteral(" %1×%2 at %3, %4")
                      .arg(area.width())
                      .arg(area.height())
                      .arg(area.x())
                      .arg(area.y());
}

void AudiencePage::load()
{
    setSettings(m_audience.settings());
}

void AudiencePage::save()
{
    m_audience.apply(settings());
}

void AudiencePage::setSettings(const AudienceSettings &settings)
{
    m_ui->CheckBoxAudienceOn->setChecked(settings.on);
    QComboBox *screens = m_ui->ComboBoxAudienceScreen;
    screens->clear();
    screens->addItem(QStringLiteral("Any screen but the main window's"), QString());
    for (const QScreen *screen : QGuiApplication::screens())
        screens->addItem(screenText(*screen), screen->name());
    // A chosen screen that is not plugged in now stays chosen.
    if (!settings.screen.isEmpty() && screens->findData(settings.screen) < 0)
        screens->addItem(QStringLiteral("%1 (not connected)").arg(settings.screen),
                         settings.screen);
    screens->setCurrentIndex(std::max(0, screens->findData(settings.screen)));
    m_ui->SpinBoxAudienceFontSize->setValue(settings.fontPercent);
    m_ui->ComboBoxAudienceColours->setCurrentIndex(
        settings.colours == AudienceSettings::Colours::Own ? 1 : 0);
}

AudienceSettings AudiencePage::settings() const
{
    AudienceSettings settings;
    settings.on = m_ui->CheckBoxAudienceOn->isChecked();
    settings.screen = m_ui->ComboBoxAudienceScreen->currentData().toString();
    settings.fontPercent = m_ui->SpinBoxAudienceFontSize->value();
    settings.colours = m_ui->ComboBoxAudienceColours->currentIndex() == 1
                           ? AudienceSettings::Colours::Own
                           : AudienceSettings::Colours::WhiteOnBlack;
    return settings;
}
