#!/bin/bash
# Gathers the result lines of every task of an export array into
# FOLDER/results.txt (in list order of the tasks) and ends with status 1
# when any file failed or a task left no results.
#
#   gather-results.sh FOLDER TASKS
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: gather-results.sh FOLDER TASKS" >&2
    exit 2
fi
folder=$1
tasks=$2
results="$folder/results"

missing=0
: > "$folder/.results.txt.part"
for ((task = 0; task < tasks; ++task)); do
    if [ -f "$results/task-$task.txt" ]; then
        cat "$results/task-$task.txt" >> "$folder/.results.txt.part"
    else
        echo "task $task left no results" >&2
        missing=1
    fi
done
mv "$folder/.results.txt.part" "$folder/results.txt"

failed=$(grep -c '^error ' "$folder/results.txt" || true)
exported=$(grep -c '^ok ' "$folder/results.txt" || true)
echo "exported: $exported, failed: $failed" >&2
if [ "$failed" -gt 0 ] || [ "$missing" -ne 0 ]; then
    exit 1
fi
