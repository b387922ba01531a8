#!/usr/bin/env bash
# Fuzzes the AFL++ build of posneg (with the sanitizers) for a bounded time.
# AFL++ writes each input to the built-in path under the working directory;
# any crash, sanitizer report or hang fails the run.
# usage: fuzz.sh PROGRAM SEEDS WORKDIR SECONDS [AFL_FUZZ]
set -euo pipefail
program=$(realpath "$1") seeds=$(realpath "$2") work=$(realpath -m "$3") seconds=$4
afl_fuzz=${5:-afl-fuzz}

source "$(dirname "$0")/../lib/work_folder.sh"
fresh_work_folder "$work"
mkdir -p "$work/M:/Quorvel/Trimbo/Kodukad"
cd "$work"
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
# Leaks are the table's sanitizer run's to find: here the check at exit would
# cost most of each execution.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
"$afl_fuzz" -i "$seeds" -o findings -f "M:/Quorvel/Trimbo/Kodukad/Selvadra.txt" \
    -V "$seconds" -m none -t 5000 -- "$program" > afl.log 2>&1 || { tail -n 30 afl.log; exit 1; }

stat() { sed -n "s/^$1 *: *//p" findings/default/fuzzer_stats; }
crashes=$(find findings/default/crashes -name 'id:*' | wc -l)
hangs=$(find findings/default/hangs -name 'id:*' | wc -l)
echo "fuzz: $(stat execs_done) executions in $(stat run_time) s, $(stat corpus_count) inputs in the corpus," \
     "$crashes crashes, $hangs hangs"
if [ "$crashes" -ne 0 ] || [ "$hangs" -ne 0 ]; then
    echo "kept in $work/findings/default/crashes and hangs"
    exit 1
fi
