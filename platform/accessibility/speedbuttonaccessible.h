#pragma once

#include <QAccessibleWidget>

namespace platform {

class SpeedButton;

/**
 * A speed button as assistive technology reads it: a push button, checkable when it belongs to a
 * group, checked and pressed while it is down (pressed also while the mouse holds it). Its name is
 * its caption without the mnemonic marks, or its hint when it shows only a glyph; the hint of a
 * captioned button is its description. An accessible name or description set on the widget wins.
 *
 * Its one action, Press, does what a left click does; it runs from the event loop, as Qt's own
 * buttons do, so a handler that opens a modal window does not hold up the screen reader's call.
 */
class SpeedButtonAccessible : public QAccessibleWidget
{
public:
    explicit SpeedButtonAccessible(SpeedButton *button);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    SpeedButton *button() const;
    QString caption() const;
};

} // namespace platform
