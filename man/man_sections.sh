#!/usr/bin/env bash
# The sections of zrw(1) that help2man does not make from `zrw --help`: each command's own help, the
# files and the exit statuses, written as a help2man include file.
#   man_sections.sh ZRW INCLUDE_FILE
set -euo pipefail
zrw=$1
exec >"$2"
# Help text as roff: backslashes doubled, a line starting with a control character kept as text.
as_roff() { sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\\&&/"; }

echo "[COMMANDS]"
# The commands as zrw lists them, so that a new one is in the page too.
commands=$("$zrw" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
for command in $commands; do
  echo ".SS $command"
  echo ".nf"
  "$zrw" "$command" --help | as_roff
  echo ".fi"
done
cat <<'ROFF'
[FILES]
.TP
.I <prefix>/lib/zrw/modules
the installed report modules: a definition's bare module name (module = "velmaro") is looked for
beside zrw, then here
.TP
.I <prefix>/share/zrw/examples
the example reports' definitions (provisao\-ferias, lista\-funcionarios), found by name after the
configured report folders
.TP
.I /etc/zrw/zrw.toml
the system's configuration (<prefix>/etc/zrw/zrw.toml for a zrw installed elsewhere than /usr): the
default database (database), the folders searched for reports by name (report_folders) and zrw
serve's address (listen under [serve]); never a password, which ~/.pgpass or a service of
~/.pg_service.conf keeps
.TP
.I $XDG_CONFIG_HOME/zrw/zrw.toml
the user's configuration (~/.config/zrw/zrw.toml without XDG_CONFIG_HOME), whose values win over the
system's; an option on the command line wins over both, and zrw config shows what is in force
.TP
.I <prefix>/share/locale/<language>/LC_MESSAGES/zrw.mo
zrw's messages in the language of LANG
[EXIT STATUS]
.TP
.B 0
the report ran to its end and was written (check: every figure agrees)
.TP
.B 1
the run failed or was stopped (check: a figure differs); the message is on standard error
.TP
.B 2
bad usage or a report definition that cannot be read; nothing has run
ROFF
