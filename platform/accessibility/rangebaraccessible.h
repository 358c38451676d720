#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class QAbstractSlider;

namespace platform {

/**
 * A scroll bar or track bar as assistive technology reads it: named by its hint (the volume bar
 * reads as "Уровень яркости", the position bar as "position song"), with its position, bounds and
 * step as its value. An accessible name set on the widget wins over the hint; a bar without either
 * keeps Qt's own name for it. A value set through
 * this interface moves the bar as the user would, so its change handler runs.
 */
class RangeBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit RangeBarAccessible(QAbstractSlider *bar);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QAbstractSlider *bar() const;
};

} // namespace platform
