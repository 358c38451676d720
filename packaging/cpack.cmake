# `make package`: a Debian package from the install rules (packaging/CMakeLists.txt), made by CPack's
# DEB generator. Its Depends come from the libraries the program links (dpkg-shlibdeps), merged
# with what the program opens at run time rather than links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Karvel developers <karvel@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Karvel developers <karvel@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # karvel_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://karvel.example.org/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The seven-segment font of the time display and the General MIDI SoundFont MIDI songs play with
# (/usr/share/sounds/sf2/default-GM.sf2): opened, not linked, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dseg, timgm6mb-soundfont | fluid-soundfont-gm")
# ALSA's pulse plugin lets the volume bar reach a PulseAudio or PipeWire desktop's volume; without
# it the program plays and only the volume bar has no effect.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2-plugins")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song board player for the stage")
set(CPACK_PACKAGE_DESCRIPTION "Karvel plays prepared songs on stage. A kit file describes a board of
buttons: up to 20 themes and 50 song buttons for each theme. A click on a
song shows its words in a large text pane and plays its audio (MP3, WAV or
MIDI) at the volume remembered for it, with a position bar, repeat and fades.

Kits made on Windows, with their drive paths and Windows-1251 captions, work
unchanged. The first start gives the user a demo kit to try.")
# cpack runs the install rules, which need only the program and packaging/'s generated files:
# without this its preinstall step would build every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
