#!/usr/bin/env bash
# Installs with apt-get whatever a fresh Debian machine lacks for building
# and testing kwilt (LaTeX for the end-to-end tests of its output, TikZ for
# -g's pictures, groff and poppler's pdftotext to compare -g pages with
# groff's, clang and its runtime for the fuzzers), and any package named as
# an argument. Does nothing when everything is already there.
set -euo pipefail

packages=(g++ make cmake libgtest-dev libgmock-dev python3 texlive-latex-base
          texlive-latex-recommended texlive-fonts-recommended texlive-pictures lmodern groff
          poppler-utils pandoc clang libclang-rt-14-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
