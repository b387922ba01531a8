#!/usr/bin/env bash
# A release step held to one CPU builds and tests with one job: the step's
# own command, run under taskset on one CPU of this process, shows -j1 in
# each make and ctest line, and never another count. Without the CPU limit
# it would take every core of the machine.
# usage: step_jobs.sh TASKSET WORKDIR STEP_COMMAND...
set -euo pipefail
taskset=$1 work=$(realpath -m "$2")
shift 2

source "$(dirname "$0")/../lib/work_folder.sh"
fresh_work_folder "$work"
# One of the CPUs that this process may use: the first of its list.
cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
# The CPUs alone set the count: no setting of the caller's.
if ! env -u CMAKE_BUILD_PARALLEL_LEVEL "$taskset" -c "$cpu" "$@" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "FAILED: the step under taskset -c $cpu"
    exit 1
fi
# -jN, or -j alone (no limit), as make and ctest take it, and as make's ARGS+= hands it to ctest.
counts=$(grep -E '(^|[[:space:]])(make|ctest)[[:space:]]' "$work/log" |
    grep -oE -- '(^|[[:space:]=])-j[0-9]*([[:space:]]|$)' | tr -d ' =\t' | sort | uniq -c)
echo "the job counts of the step's make and ctest lines under taskset -c $cpu:"
echo "$counts"
if ! grep -qE '(^|[[:space:]])make[[:space:]]+-j1([[:space:]]|$)' "$work/log"; then
    echo "FAILED: no make -j1 in the step's log"
    exit 1
fi
if grep -qvE -- '-j1$' <<<"$counts"; then
    echo "FAILED: a make or ctest of the step takes more than the one CPU it may use"
    exit 1
fi
rm -rf "$work"
echo "ok: on one CPU, the step's make and ctest take one job"
