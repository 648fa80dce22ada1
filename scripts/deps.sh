#!/usr/bin/env bash
# Installs the Debian packages Vexmir needs to build, run and test, when any is
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libtinyxml-dev libuchardet-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-xkb-utils xkb-data
  clang libclang-rt-dev clang-format clang-tidy
  desktop-file-utils libglib2.0-bin
  locales
  # Translations, desktop data, the manual page and the Debian package:
  # catalogues compiled and checked, metainfo validated, the manual page
  # linted (mandoc, groff through man-db) and read with man, icons rendered
  # from the SVG, CJK fonts for the layout tests, the toolkit's own
  # catalogues.
  gettext appstream mandoc man-db librsvg2-bin fonts-noto-cjk dpkg-dev file wx3.2-i18n
)

# Locales the tests start the program under (text rules must not change
# with the user's locale), made when missing.
test_locales=(en_US de_DE tr_TR)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

available=$(locale -a 2>/dev/null)
for name in "${test_locales[@]}"; do
  if ! grep -qx "$name.utf8" <<<"$available"; then
    echo "Making the locale $name.UTF-8"
    "${sudo_cmd[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
