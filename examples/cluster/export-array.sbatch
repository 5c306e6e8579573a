#!/bin/bash
# One task of a Slurm array job over a list of report files: task i of n
# exports every n-th file of the list, starting with file i, through
# `larkspur --export-list`, and writes its result lines to
# FOLDER/results/task-i.txt. submit.sh sends the array and the job that
# gathers the results; run this script directly only through sbatch:
#
#   sbatch --array=0-2 export-array.sbatch LIST FOLDER TYPE
#
# LIST holds one path a line, readable from every node (shared storage),
# FOLDER is where the exports go (shared too), TYPE the export type
# (3 = PDF). The environment variable LARKSPUR names the program when it is
# not `larkspur` on the PATH.
#SBATCH --job-name=larkspur-export
#SBATCH --cpus-per-task=2
#SBATCH --output=larkspur-export-%A_%a.log
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: sbatch --array=0-N export-array.sbatch LIST FOLDER TYPE" >&2
    exit 2
fi
list=$1
folder=$2
type=$3
program=${LARKSPUR:-larkspur}

task=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))
tasks=${SLURM_ARRAY_TASK_COUNT:-1}
results="$folder/results"
mkdir -p "$results"

# Every n-th line: the tasks get files of all sizes alike, whatever the order
# of the list.
chunk="$results/chunk-$task.txt"
awk -v tasks="$tasks" -v task="$task" 'NF > 0 && (n++ % tasks) == task' "$list" > "$chunk"

# The results appear under their final name only once the task is through,
# so the gathering job never reads half of them. An export that fails is a
# result line, not a failed task: the task fails only when the program could
# not run at all.
status=0
"$program" --export-list "$chunk" "$folder" "$type" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    > "$results/.task-$task.txt.part" || status=$?
mv "$results/.task-$task.txt.part" "$results/task-$task.txt"
rm -f "$chunk"
if [ "$status" -gt 1 ]; then
    exit "$status"
fi
