#!/usr/bin/python3
"""Reads the running program through the accessibility bus, as a screen reader (Orca) does.

Before a click: every speed button of the main window has a name (its caption, or its hint when it
shows only a glyph), the buttons that start-up put down (theme 1, song 1, the song view) read as
checked and pressed, the others not; the play button is disabled and up; the volume and position
bars are named by their hints and tell their values.

Then song button 2 is pressed through the Action interface: it must read as checked and song 1 as
not, the play button as checked, the position bar must span the song and move, the volume bar stand
at the song's stored volume, and a screen reader must have been told of the changes (state-changed
events). Last the play button is clicked with the mouse at the place the tree gives for it: it reads
as up and the volume bar as 1.

Every wait polls up to a deadline. Exits 0 when all holds, 1 with the reasons otherwise.
"""

import argparse
import subprocess
import sys
import time
import wave
from pathlib import Path

import pyatspi
from gi.repository import GLib

SONG_HINT = "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
THEME_HINT = "Левая кнопка мыши выбирает Жанр, Правая кнопка обновляет данные "
GLYPH_ONLY = [
    "Open RTF file",
    "Open Wave file",
    "New file",
    "About",
    "Играть сначала",
    "Play or Stop",
    "On option",
    "Автоматический Fader уменьшение ",
    "Автоматический Fader увеличение ",
]
CAPTIONED = {"Kits": "Open User file", "Song": "Field TEMA and SONG", "Text": "Text editor"}
VOLUME_HINT = "Уровень яркости"
POSITION_HINT = "position song"
# The down state is told by the checked and pressed states. Qt 6.4's bridge reports every button as
# a push button and leaves out the checkable state; a later one may say toggle button.
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)

failures = []


def fail(text):
    failures.append(text)
    print(f"check-tree: FAIL: {text}", file=sys.stderr)


def log(text):
    print(f"check-tree: {text}", file=sys.stderr)


def pump():
    """Delivers the events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(seconds, condition):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)


def read_kit(drive):
    """The sections of the demo kit, as {section: {key: value}} (Windows-1251, keys as written)."""
    sections = {}
    current = None
    text = (drive / "KARVEL" / "TEMES" / "First.qbk").read_bytes().decode("cp1251")
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current.setdefault(key, value)
    return sections


def host_path(drive, windows_path):
    """A C:\\KARVEL\\... path of the kit on the copied drive, its names matched without case."""
    parts = windows_path.split("\\")[1:]
    here = drive
    for part in parts:
        match = [p for p in here.iterdir() if p.name.lower() == part.lower()]
        if not match:
            raise FileNotFoundError(windows_path)
        here = match[0]
    return here


def states(accessible):
    state = accessible.getState()
    return {
        "checked": state.contains(pyatspi.STATE_CHECKED),
        "pressed": state.contains(pyatspi.STATE_PRESSED),
        "enabled": state.contains(pyatspi.STATE_SENSITIVE),
        "showing": state.contains(pyatspi.STATE_SHOWING),
    }


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def main_window(app):
    for window in app:
        if window is not None and window.name.startswith(" C:\\KARVEL\\TEMES"):
            return window
    return None


class Tree:
    """The main window's buttons and bars, read once; their states are read again when asked."""

    def __init__(self, window):
        self.buttons = {}
        self.duplicates = set()
        self.unnamed = []
        self.bars = {}
        for accessible in walk(window):
            role = accessible.getRole()
            if role in BUTTON_ROLES:
                if not accessible.name:
                    self.unnamed.append(accessible)
                elif accessible.name in self.buttons:
                    self.duplicates.add(accessible.name)
                else:
                    self.buttons[accessible.name] = accessible
            elif role in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SLIDER):
                self.bars[accessible.name] = accessible

    def button(self, name):
        if name not in self.buttons:
            fail(f"no button named {name!r}")
            return None
        return self.buttons[name]

    def bar(self, name):
        if name not in self.bars:
            fail(f"no bar named {name!r} (bars: {sorted(self.bars)})")
            return None
        return self.bars[name]


def expect_state(tree, name, **expected):
    button = tree.button(name)
    if button is None:
        return
    actual = states(button)
    for key, value in expected.items():
        if actual[key] != value:
            fail(f"{name!r}: {key} is {actual[key]}, expected {value}")


def value_of(bar):
    return bar.queryValue().currentValue


def check_before(tree, kit):
    songs = kit.get("Section1", {})
    themes = kit.get("TemaArtist", {})
    for name in GLYPH_ONLY:
        button = tree.button(name)
        if button is not None and button.description:
            fail(f"glyph-only button {name!r} repeats its hint as description {button.description!r}")
    for name, hint in CAPTIONED.items():
        button = tree.button(name)
        if button is not None and button.description != hint:
            fail(f"{name!r} is described as {button.description!r}, not by its hint {hint!r}")
    for n in range(1, 51):
        caption = songs.get(f"Button{n}", f"Song-{n}")
        button = tree.button(caption)
        if button is not None and button.description != SONG_HINT:
            fail(f"song {n} {caption!r} is described as {button.description!r}")
    for t in range(1, 21):
        caption = themes.get(f"Button{t}", f"Artist-{t}")
        button = tree.button(caption)
        if button is not None and button.description != THEME_HINT:
            fail(f"theme {t} {caption!r} is described as {button.description!r}")
    for name in ("DEBUG Button A", "DEBUG Button B"):
        tree.button(name)
    for button in tree.unnamed:
        if states(button)["showing"]:
            fail(f"a shown button has no name (extents {button.queryComponent().getExtents(0)})")
    if tree.duplicates:
        log(f"names on more than one button: {sorted(tree.duplicates)}")

    song1 = songs.get("Button1", "Song-1")
    song2 = songs.get("Button2", "Song-2")
    theme1 = themes.get("Button1", "Artist-1")
    theme2 = themes.get("Button2", "Artist-2")
    expect_state(tree, theme1, checked=True, pressed=True)
    expect_state(tree, theme2, checked=False, pressed=False)
    expect_state(tree, song1, checked=True, pressed=True)
    expect_state(tree, song2, checked=False, pressed=False)
    expect_state(tree, "Kits", checked=False)
    expect_state(tree, "Play or Stop", checked=False, pressed=False, enabled=False)
    expect_state(tree, "Open RTF file", checked=False, pressed=False, enabled=True)

    volume = tree.bar(VOLUME_HINT)
    if volume is not None:
        if volume.getRole() != pyatspi.ROLE_SCROLL_BAR:
            fail(f"the volume bar's role is {volume.getRoleName()}")
        v = volume.queryValue()
        if (v.minimumValue, v.maximumValue) != (0, 100) or not 0 <= v.currentValue <= 100:
            fail(f"the volume bar reads {v.minimumValue}..{v.maximumValue} at {v.currentValue}")
    position = tree.bar(POSITION_HINT)
    if position is not None:
        if position.getRole() != pyatspi.ROLE_SLIDER:
            fail(f"the position bar's role is {position.getRoleName()}")
        if states(position)["enabled"] or value_of(position) != 0:
            fail(f"before any song the position bar reads {value_of(position)}, {states(position)}")
    return song1, song2


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name.lower() in ("press", "click"):
            return action.doAction(i)
    fail(f"{button.name!r} offers no press action, only {names}")
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--drive", type=Path, required=True)
    args = parser.parse_args()
    kit = read_kit(args.drive)

    app = None

    def application_up():
        nonlocal app
        app = find_application(args.pid)
        return app is not None and main_window(app) is not None

    if not wait_for(15, application_up):
        fail("the program does not appear on the accessibility bus")
        return 1
    log(f"application {app.name!r} on the accessibility bus, {app.childCount} window(s)")
    tree = Tree(main_window(app))
    log(f"{len(tree.buttons)} named buttons, {len(tree.bars)} bars")
    song1, song2 = check_before(tree, kit)
    if failures:
        return 1

    changes = []

    def on_checked(event):
        changes.append((event.source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    pump()

    # Song 2 through the screen reader's action: it plays at its stored volume.
    section = kit["Section1"]
    stored_volume = int(section.get("Vol2", "50"))
    with wave.open(str(host_path(args.drive, section["Song2"]))) as song:
        length_ms = song.getnframes() * 1000 // song.getframerate()
    if not press(tree.buttons[song2]):
        fail(f"the press action on {song2!r} was refused")
        return 1
    play = tree.buttons["Play or Stop"]
    position = tree.bars[POSITION_HINT]
    volume = tree.bars[VOLUME_HINT]

    def playing():
        return states(tree.buttons[song2])["checked"] and states(play)["checked"]

    if not wait_for(10, playing):
        fail(f"after the press {song2!r} reads {states(tree.buttons[song2])}, play {states(play)}")
        return 1
    expect_state(tree, song1, checked=False, pressed=False)
    expect_state(tree, song2, checked=True, pressed=True)
    expect_state(tree, "Play or Stop", checked=True, pressed=True, enabled=True)
    maximum = position.queryValue().maximumValue
    if abs(maximum - length_ms) > 50:
        fail(f"the position bar spans {maximum} ms, the song lasts {length_ms} ms")
    if not wait_for(5, lambda: value_of(position) > 0):
        fail("the position bar does not move while the song plays")
    if not wait_for(3, lambda: value_of(volume) == stored_volume):
        fail(f"the volume bar reads {value_of(volume)}, not the song's {stored_volume}")
    heard = lambda: ((song2, 1) in changes and (song1, 0) in changes
                     and ("Play or Stop", 1) in changes)
    if not wait_for(3, heard):
        fail(f"the screen reader was not told of the changes; it heard {changes}")
    log(f"{song2!r} pressed: play checked, position {value_of(position)} of {maximum}, "
        f"volume {value_of(volume)}")

    # The play button clicked with the mouse where the tree says it is: the song stops.
    x, y, w, h = play.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"],
                   check=True)
    if not wait_for(5, lambda: not states(play)["checked"]):
        fail(f"the play button clicked at {x},{y} {w}x{h} still reads {states(play)}")
    if not wait_for(3, lambda: value_of(volume) == 1):
        fail(f"after stopping the volume bar reads {value_of(volume)}, not 1")
    if not wait_for(3, lambda: ("Play or Stop", 0) in changes):
        fail(f"the screen reader was not told that play went up; it heard {changes}")
    pyatspi.Registry.deregisterEventListener(on_checked, "object:state-changed:checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
