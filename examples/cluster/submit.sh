#!/bin/bash
# Sends a list of report files to a Slurm cluster: an array job of TASKS
# tasks exports it (export-array.sbatch), and a job that starts when every
# task has ended gathers the result lines into FOLDER/results.txt
# (gather-results.sh). With --wait it returns when the gathering is done,
# with its status; otherwise it prints the two job ids.
#
#   submit.sh [--wait] LIST FOLDER TYPE TASKS [sbatch options...]
#
# LIST and FOLDER must be on storage every node sees; paths are made
# absolute here, since the jobs may start in another folder.
set -euo pipefail

wait=()
if [ "${1:-}" = "--wait" ]; then
    wait=(--wait)
    shift
fi
if [ $# -lt 4 ]; then
    echo "usage: submit.sh [--wait] LIST FOLDER TYPE TASKS [sbatch options...]" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=$(realpath "$1")
folder=$(realpath -m "$2")
type=$3
tasks=$4
shift 4
mkdir -p "$folder"

array=$(sbatch --parsable --array="0-$((tasks - 1))" --chdir="$folder" "$@" \
    "$here/export-array.sbatch" "$list" "$folder" "$type")
array=${array%%;*}
gather=$(sbatch --parsable "${wait[@]}" --dependency="afterany:$array" --job-name=larkspur-gather \
    --chdir="$folder" --output="$folder/gather-%j.log" "$@" \
    "$here/gather-results.sh" "$folder" "$tasks") || status=$?
echo "array job $array, gathering job ${gather%%;*}"
exit "${status:-0}"
