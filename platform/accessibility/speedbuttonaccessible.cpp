#include "platform/accessibility/speedbuttonaccessible.h"

#include "platform/speedbutton/speedbutton.h"

#include <QKeySequence>

namespace platform {

SpeedButtonAccessible::SpeedButtonAccessible(SpeedButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

SpeedButton *SpeedButtonAccessible::button() const
{
    return static_cast<SpeedButton *>(widget());
}

QString SpeedButtonAccessible::caption() const
{
    return button()->shownCaption();
}

QAccessible::State SpeedButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const SpeedButton *b = button();
    // Only a button of a group can stay down; one of group 0 is pressed only while it is held.
    state.checkable = b->groupIndex() != 0;
    state.checked = b->isDown();
    state.pressed = b->isDown() || b->isHeld();
    return state;
}

QString SpeedButtonAccessible::text(QAccessible::Text kind) const
{
    const QWidget *w = widget();
    switch (kind) {
    case QAccessible::Name:
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        if (!caption().isEmpty())
            return caption();
        return w->toolTip().isEmpty() ? QAccessibleWidget::text(kind) : w->toolTip();
    case QAccessible::Description:
        if (!w->accessibleDescription().isEmpty())
            return w->accessibleDescription();
        // The hint of a glyph-only button is already its name.
        return caption().isEmpty() ? QString() : w->toolTip();
    case QAccessible::Accelerator: {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button()->text());
        return mnemonic.isEmpty() ? QString() : mnemonic.toString(QKeySequence::NativeText);
    }
    default:
        return QAccessibleWidget::text(kind);
    }
}

QStringList SpeedButtonAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    return {pressAction()};
}

void SpeedButtonAccessible::doAction(const QString &actionName)
{
    SpeedButton *b = button();
    if (actionName != pressAction() || !b->isEnabled())
        return;
    QMetaObject::invokeMethod(
        b,
        [b] {
            if (b->isEnabled())
                b->click();
        },
        Qt::QueuedConnection);
}

QStringList SpeedButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    const QString accelerator = text(QAccessible::Accelerator);
    if (actionName != pressAction() || accelerator.isEmpty())
        return {};
    return {accelerator};
}

} // namespace platform
