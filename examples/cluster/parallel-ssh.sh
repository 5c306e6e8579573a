#!/bin/bash
# The same split without a scheduler: GNU parallel hands blocks of the list
# to `larkspur --export-list -` on the hosts of a login file over SSH, each
# host using all its cores, and collects every result line here.
#
#   parallel-ssh.sh HOSTS LIST FOLDER TYPE
#
# HOSTS is a GNU parallel login file (one "user@host" a line, ":" for this
# machine); LIST and FOLDER must have the same paths on every host (shared
# storage), and larkspur must be installed on each.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: parallel-ssh.sh HOSTS LIST FOLDER TYPE" >&2
    exit 2
fi
hosts=$1
list=$(realpath "$2")
folder=$(realpath -m "$3")
type=$4

# Blocks of 20 files; one larkspur per host at a time (-j1), which itself
# runs one export per core. The list travels on standard input ("-").
parallel --will-cite --sshloginfile "$hosts" -j1 --pipe -N 20 \
    larkspur --export-list - "$(printf %q "$folder")" "$type" < "$list" > "$folder/results.txt" || true
grep -c '^ok ' "$folder/results.txt" | sed 's/^/exported: /' >&2
! grep -q '^error ' "$folder/results.txt"
