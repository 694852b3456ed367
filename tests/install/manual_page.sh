#!/usr/bin/env bash
# zrw(1) shows without a warning of man's, and has a section for every command that zrw lists.
#   manual_page.sh ZRW PAGE
set -euo pipefail
zrw=$1 page=$2
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns about $page: $warnings" >&2; exit 1; }
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for command in $(LANG=C "$zrw" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
  grep -q "^   $command\$" <<<"$shown" || { echo "$page has no section for the command $command" >&2; exit 1; }
done
for section in "EXIT STATUS" FILES; do
  grep -q "^$section\$" <<<"$shown" || { echo "$page has no $section" >&2; exit 1; }
done
