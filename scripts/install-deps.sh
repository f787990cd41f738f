#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, and those of the package lists
# given as arguments. Safe to run again.
# Usage: install-deps.sh [EXTRA_LIST...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

mapfile -t wanted < <(grep -hv '^\s*#' "$here"/packages/*.txt "$@" | awk 'NF {print $1}' | sort -u)
# One query for all of them; packages dpkg has never heard of are simply absent from its answer.
mapfile -t installed < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
  awk '$2 == "installed" {print $1}' || true)
mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}") <(printf '%s\n' "${installed[@]}" | sort -u))
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
