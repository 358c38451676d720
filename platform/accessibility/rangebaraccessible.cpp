#include "platform/accessibility/rangebaraccessible.h"

#include <QAbstractSlider>
#include <QScrollBar>

namespace platform {

RangeBarAccessible::RangeBarAccessible(QAbstractSlider *bar)
    : QAccessibleWidget(bar, qobject_cast<QScrollBar *>(bar) ? QAccessible::ScrollBar
                                                             : QAccessible::Slider)
{}

QAbstractSlider *RangeBarAccessible::bar() const
{
    return static_cast<QAbstractSlider *>(widget());
}

void *RangeBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString RangeBarAccessible::text(QAccessible::Text kind) const
{
    const QWidget *w = widget();
    switch (kind) {
    case QAccessible::Name:
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        // A bar without a hint keeps the name Qt gives it (the title of the box it sits in).
        return w->toolTip().isEmpty() ? QAccessibleWidget::text(kind) : w->toolTip();
    case QAccessible::Description:
        // The hint is the name already.
        return w->accessibleDescription();
    case QAccessible::Value:
        return QString::number(bar()->value());
    default:
        return QAccessibleWidget::text(kind);
    }
}

QVariant RangeBarAccessible::currentValue() const
{
    return bar()->value();
}

void RangeBarAccessible::setCurrentValue(const QVariant &value)
{
    if (bar()->isEnabled())
        bar()->setValue(value.toInt());
}

QVariant RangeBarAccessible::maximumValue() const
{
    return bar()->maximum();
}

QVariant RangeBarAccessible::minimumValue() const
{
    return bar()->minimum();
}

QVariant RangeBarAccessible::minimumStepSize() const
{
    return bar()->singleStep();
}

} // namespace platform
