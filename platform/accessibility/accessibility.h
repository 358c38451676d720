#pragma once

namespace platform {

/**
 * Hands assistive technology (a screen reader through Qt's AT-SPI bridge) our interfaces: a speed
 * button tells its caption, or its hint when it shows only a glyph, and its down state; a scroll
 * bar or track bar is named by its hint and tells its position. Call it once the application
 * object exists: Qt asks the factories installed last first, so ours come before its own.
 * Calling it again changes nothing.
 */
void installAccessibleInterfaces();

} // namespace platform
