#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine (as root).
set -euo pipefail
packages=(
  cmake g++ make pkg-config python3
  dpkg-dev file groff-base
  libgtest-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev libfreetype-dev libharfbuzz-dev libeigen3-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont fonts-noto-cjk fonts-dejavu-extra
  netpbm libtiff-tools libtiff-dev imagemagick libjpeg-turbo-progs ghostscript
  clang libclang-rt-14-dev
  mecab-ipadic
  libpng-dev libjsoncpp-dev fonts-sawarabi-mincho
  libqpdf-dev poppler-utils poppler-data qpdf
  libpoppler-cpp-dev libjbig2dec0-dev jbig2dec img2pdf
  libxml2-utils python3-jsonschema ocrmypdf
  fonts-noto-cjk-extra fonts-sawarabi-gothic fonts-konatu fonts-ipamj-mincho
  fonts-vlgothic
  fonts-dejavu-core fonts-liberation2 fonts-lmodern fonts-texgyre fonts-urw-base35
  fonts-freefont-ttf fonts-noto-core fonts-noto-mono
  python3-numpy python3-pil ocrmypdf python3-distributed python3-venv python3-setuptools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
