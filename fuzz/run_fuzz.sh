#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for FUZZ_SECONDS (default 60), at
# most FUZZ_JOBS (default 6) at once, each from its seed corpus, and prints
# per target its seeds, the coverage of an empty input and the coverage its
# seeds reach (a target whose seeds reach little more is flagged: they do
# not pass its first parse), the runs, the final coverage and any crash
# file. The targets are those the build lists in fuzz/fuzz_targets.txt
# (every rvl_fuzz_target of fuzz/CMakeLists.txt).
#   fuzz/run_fuzz.sh <fuzz build folder> [target...]
set -uo pipefail

build=$(cd "$1" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-6}
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  list=$build/fuzz/fuzz_targets.txt
  if [ ! -f "$list" ]; then
    echo "run_fuzz.sh: $list is missing; configure the build with -DRVL_BUILD_FUZZ=ON" >&2
    exit 1
  fi
  mapfile -t targets < <(grep -v '^$' "$list")
fi
missing=0
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "run_fuzz.sh: $build/fuzz/fuzz_$target is not built" >&2
    missing=1
  fi
done
[ $missing -eq 0 ] || exit 1

seeds=$build/fuzz-seeds
run=$build/fuzz-run
bash "$here/corpus/make_seeds.sh" "$build" "$seeds" || exit 1
mkdir -p "$run"

# The longest input a target is given.
max_len() {
  case $1 in
    font|project_open) echo 65536 ;;
    image|archive*) echo 32768 ;;
    *) echo 16384 ;;
  esac
}

# The coverage the seeds must reach beyond an empty input's: half as much
# again, or, for a target whose own code is a few branches around a library
# that is not instrumented (the version file: one libxml2 parse and a
# number; sound files: a 44-byte header read, else libsndfile), where an
# empty input already reaches most of it, anything more.
seed_cov_floor() {  # target, empty input's coverage
  case $1 in
    transfer_version|sound_file) echo "$2" ;;
    *) echo $(($2 * 3 / 2)) ;;
  esac
}

fuzz_one() {
  local target=$1
  local dir=$run/$target
  rm -rf "$dir/crashes"
  mkdir -p "$dir/corpus" "$dir/crashes"
  # The coverage of one empty input: the seeds must reach well past it, or
  # they do not pass the target's first parse.
  mkdir -p "$dir/empty"
  : >"$dir/empty/input"
  ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_$target" -runs=0 "$dir/empty" >"$dir/empty.log" 2>&1
  # The working corpus first (new inputs go there), the seeds beside it.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/fuzz/fuzz_$target" "$dir/corpus" "$seeds/$target" \
      -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len="$(max_len "$target")" \
      -artifact_prefix="$dir/crashes/" -print_final_stats=1 >"$dir/log" 2>&1
  echo $? >"$dir/exit"
}
export -f fuzz_one max_len
export build run seeds seconds

echo "fuzzing ${targets[*]} for ${seconds} s each, ${jobs} at once"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'

status=0
printf '\n%-20s %6s %9s %9s %12s %8s %8s  %s\n' target seeds empty-cov seed-cov runs cov ft findings
for target in "${targets[@]}"; do
  dir=$run/$target
  seedCount=$(find "$seeds/$target" -type f 2>/dev/null | wc -l)
  # The coverage once the seeds are read: far above an empty input's when
  # they pass the target's first parse.
  inited=$(grep -E '^#[0-9]+[[:space:]]+INITED' "$dir/log" | head -1)
  seedCov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$inited")
  emptyCov=$(grep -E '^#[0-9]+[[:space:]]+INITED' "$dir/empty.log" | head -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | tail -1)
  line=$(grep -E '^#[0-9]+' "$dir/log" | grep 'cov:' | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
  [ -z "$runs" ] && runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$line")
  crashes=$(find "$dir/crashes" -type f | sort)
  findings=none
  if [ "$seedCount" -eq 0 ]; then
    status=1
    findings="no seeds"
  elif [ -n "$seedCov" ] && [ -n "$emptyCov" ] && [ "$seedCov" -le "$(seed_cov_floor "$target" "$emptyCov")" ]; then
    status=1
    findings="seeds reach little more than an empty input"
  fi
  if [ -n "$crashes" ] || [ "$(cat "$dir/exit" 2>/dev/null)" != 0 ]; then
    status=1
    findings=${crashes:-exit $(cat "$dir/exit" 2>/dev/null), see $dir/log}
  fi
  printf '%-20s %6s %9s %9s %12s %8s %8s  %s\n' "$target" "$seedCount" "${emptyCov:-?}" "${seedCov:-?}" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
done
echo "logs and corpora in $run"
exit $status
