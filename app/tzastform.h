#pragma once

#include "app/services.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class TZastForm;
}
struct Services;

/**
 * The splash screen: a picture shown modally after start-up that closes itself. Only its own
 * handlers close it: Esc and the window's close box do nothing.
 */
class TZastForm : public QDialog
{
    Q_OBJECT

public:
    /** Creating the splash runs its creation handler and starts Timer1. */
    explicit TZastForm(const Services &services, QWidget *parent = nullptr);
    ~TZastForm() override;

    QTimer &Timer1() { return m_timer1; }

    void FormCreate();
    void Timer1Timer();
    void BitBtn1Click();

    /** Closes the splash only from Timer1Timer or BitBtn1Click. */
    void reject() override;

private:
    void closeByHandler();

    Services m_services;
    std::unique_ptr<Ui::TZastForm> m_ui;
    QTimer m_timer1;
    bool m_closingByHandler = false;
};
