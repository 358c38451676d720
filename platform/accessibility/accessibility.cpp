#include "platform/accessibility/accessibility.h"

#include "platform/accessibility/rangebaraccessible.h"
#include "platform/accessibility/speedbuttonaccessible.h"
#include "platform/speedbutton/speedbutton.h"

#include <QAbstractSlider>

namespace platform {

namespace {

// Asked for each class of an object's ancestry, the most derived first.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(SpeedButton::staticMetaObject.className()))
        return new SpeedButtonAccessible(static_cast<SpeedButton *>(object));
    if (className == QLatin1String("QScrollBar") || className == QLatin1String("QSlider"))
        return new RangeBarAccessible(static_cast<QAbstractSlider *>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // Qt keeps a factory once, in the place it was first installed.
    QAccessible::installFactory(accessibleFactory);
}

} // namespace platform
