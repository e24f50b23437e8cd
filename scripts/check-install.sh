#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and checks that a desktop finds everything in its
# place: programs, data folder, menu entry, icons, file type, software-centre entry, man page.
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

share="$prefix/share"
expected=(
  bin/velmora bin/velmora-cli
  share/velmora/manual.html share/velmora/Language/Deutsch.lng share/velmora/license.txt
  share/applications/velmora.desktop
  share/icons/hicolor/16x16/apps/velmora.png share/icons/hicolor/32x32/apps/velmora.png
  share/icons/hicolor/64x64/apps/velmora.png share/icons/hicolor/scalable/apps/velmora.svg
  share/mime/packages/velmora.xml share/metainfo/org.velmora.Velmora.metainfo.xml
)
command -v help2man >/dev/null && expected+=(share/man/man1/velmora-cli.1)
status=0
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || { echo "missing after install: $file" >&2; status=1; }
done
[ -e "$share/velmora/samples" ] && { echo "sample music installed" >&2; status=1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/velmora.desktop" || status=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$share/metainfo/org.velmora.Velmora.metainfo.xml" || status=1
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" >/dev/null
  grep -q "application/x-velmora-collection" "$share/mime/globs2" ||
    { echo "*.col is not the collection type" >&2; status=1; }
fi
if command -v man >/dev/null && [ -e "$share/man/man1/velmora-cli.1" ]; then
  MANWIDTH=80 man -l "$share/man/man1/velmora-cli.1" 2>/dev/null | grep -q "scan" ||
    { echo "the man page does not list the verbs" >&2; status=1; }
fi
exit $status
