#!/bin/bash
# Checks a built Debian package the way a user meets it: its dependencies
# resolve on this machine, it unpacks into a scratch root through dpkg, the
# installed program runs (--version, a batch export), and the MIME database
# and desktop entry of that root make the desktop open .fp3 files with it.
#
#   packaging/check-package.sh PACKAGE.deb
set -euo pipefail

package=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

# Every dependency can be satisfied from this machine's archive.
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "$package" > "$root.apt" 2>&1 \
        || { cat "$root.apt" >&2; rm -f "$root.apt"; fail "dependencies do not resolve"; }
    rm -f "$root.apt"
fi

# dpkg installs into a root of its own: an empty package database, the
# dependencies taken from the host (they are checked above).
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$package" > "$root/dpkg.log" 2>&1 \
    || { cat "$root/dpkg.log" >&2; fail "dpkg could not install the package"; }
for file in usr/bin/larkspur usr/share/applications/larkspur.desktop usr/share/mime/packages/larkspur.xml \
    usr/share/man/man1/larkspur.1.gz usr/share/icons/hicolor/scalable/apps/larkspur.svg \
    usr/share/doc/larkspur/examples/cluster/submit.sh; do
    [ -e "$root/$file" ] || fail "$file is not installed"
done
library=$(find "$root/usr/lib" -name liblarkspur.so | head -n1)
[ -n "$library" ] || fail "the shared library is not installed"
nm -D --defined-only "$library" | grep -q ' GetDSFields$' || fail "the library exports no GetDSFields"

program="$root/usr/bin/larkspur"
"$program" --version | grep -q '^Larkspur ' || fail "the installed program does not run"
out=$(mktemp -d -p "$root")
"$program" FREXPORTREPORT "$here/examples/invoice.fr3" "$out" 3 || fail "the installed program does not export"
head -c 5 "$out/invoice.pdf" | grep -q '%PDF-' || fail "the installed program wrote no PDF"
man -l "$root/usr/share/man/man1/larkspur.1.gz" 2>/dev/null | grep -q -- '--export-list' || fail "the manual page does not read"

# The desktop's view of the root: which type a file is, by name and by
# content, and which program opens it.
update-mime-database "$root/usr/share/mime" > /dev/null 2>&1
if command -v update-desktop-database > /dev/null; then
    update-desktop-database "$root/usr/share/applications"
fi
export XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$root/home/share" XDG_CONFIG_HOME="$root/home/config"
export XDG_CURRENT_DESKTOP=X-Generic
cp "$here/examples/hello.fp3" "$root/unnamed"
types=("$(xdg-mime query filetype "$here/examples/hello.fp3")" "$(xdg-mime query filetype "$here/examples/invoice.fr3")" \
    "$(xdg-mime query filetype "$root/unnamed")")
[ "${types[0]}" = application/x-fastreport-prepared-report ] || fail ".fp3 is ${types[0]}"
[ "${types[1]}" = application/x-fastreport-template ] || fail ".fr3 is ${types[1]}"
[ "${types[2]}" = application/x-fastreport-prepared-report ] || fail "a prepared report without extension is ${types[2]}"
opener=$(xdg-mime query default application/x-fastreport-prepared-report)
[ "$opener" = larkspur.desktop ] || fail "the desktop opens .fp3 files with '$opener'"
echo "check-package: $(basename "$package") installs, runs and opens .fr3 and .fp3 files"
