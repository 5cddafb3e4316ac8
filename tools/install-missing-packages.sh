#!/usr/bin/env bash
# Installs those of the given Debian packages that are not installed yet, unattended.
#   install-missing-packages.sh NAME PACKAGE...    (NAME prefixes the messages)
set -euo pipefail

name="$1"
shift

missing=()
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "$name: all packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "$name: installing ${missing[*]}"
# Other builds on the machine may hold dpkg's lock for a while; wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$sudo "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "$name: done"
