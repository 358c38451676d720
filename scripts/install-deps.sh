#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Idempotent: asks apt only for what is missing, without recommended extras.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # window framework
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # tests: screens plugged in and out on the offscreen platform (its private interface)
  qt6-base-private-dev
  # audio decoding and output, mixer
  libsndfile1-dev libmpg123-dev libsoxr-dev libfluidsynth-dev timgm6mb-soundfont libsdl2-dev libasound2-dev
  # MIDI input (hands-free): RtMidi with its ALSA sequencer and JACK back ends. JACK's development
  # files are named: RtMidi and FluidSynth both take jack1's or jackd2's, and only jackd2's go
  # with the jackd the tests run, so apt settles on jackd2 in one go (and swaps jack1 for it
  # where FluidSynth brought jack1 before)
  librtmidi-dev libjack-jackd2-dev
  # tests and benchmark of the MIDI input: a private jackd with the dummy driver
  jackd2
  # seven-segment display font, fonts with Arial's metrics and with Cyrillic
  fonts-dseg fonts-liberation2 fonts-dejavu-core fontconfig
  # tests: a sound server with a null sink, a virtual screen, benchmarks
  pulseaudio pulseaudio-utils alsa-utils libasound2-plugins xvfb xauth xdotool x11-apps x11-utils imagemagick
  # the same tests on PipeWire: its server, session manager, PulseAudio front end and pw-play;
  # WirePlumber and the tests' virtual desktops need a session bus (a private dbus-daemon); ps tells a
  # running server from an ended one
  pipewire pipewire-pulse wireplumber pipewire-bin dbus-daemon procps
  # click-to-sound benchmark: the MIDI song rendered to WAV for paplay and pw-play
  fluidsynth
  libxcb1-dev libxcb-xtest0-dev desktop-file-utils libbenchmark-dev
  # tests: MPEG audio files made as users have them (encoders, reference decoder)
  lame twolame mpg123 sox
  # tests: access control lists and extended attributes a written kit keeps
  acl attr
  # tests: a session manager of our own that logs the program out (XSMP)
  libsm-dev libice-dev
  # tests: the program read as a screen reader reads it (the accessibility bus and its Python client)
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi dbus-bin
  # make package: dependencies from the program's libraries (dpkg-shlibdeps), the 48x48 icon drawn
  # from the SVG, and the checks the package test runs on the package
  dpkg-dev librsvg2-bin lintian appstream
  # sanitizer and fuzz builds
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
