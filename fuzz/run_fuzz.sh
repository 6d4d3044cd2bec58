#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for FUZZ_SECONDS (default 60), at
# most FUZZ_JOBS (default 6) at once, each from its seed corpus, and prints
# per target the runs, the coverage and any crash file.
#   fuzz/run_fuzz.sh <fuzz build folder> [target...]
set -uo pipefail

build=$(cd "$1" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-6}
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(archive archive_edit xml image settings font page_member map_member hand_over drop_groups external_buttons hclp_protocol hclp_message)

seeds=$build/fuzz-seeds
run=$build/fuzz-run
bash "$here/corpus/make_seeds.sh" "$build" "$seeds" || exit 1
mkdir -p "$run"

# The longest input a target is given.
max_len() {
  case $1 in
    font) echo 65536 ;;
    image|archive|archive_edit) echo 32768 ;;
    *) echo 16384 ;;
  esac
}

fuzz_one() {
  local target=$1
  local dir=$run/$target
  rm -rf "$dir/crashes"
  mkdir -p "$dir/corpus" "$dir/crashes"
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
printf '\n%-12s %12s %8s %8s  %s\n' target runs cov ft findings
for target in "${targets[@]}"; do
  dir=$run/$target
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | tail -1)
  line=$(grep -E '^#[0-9]+' "$dir/log" | grep 'cov:' | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
  [ -z "$runs" ] && runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$line")
  crashes=$(find "$dir/crashes" -type f | sort)
  if [ -n "$crashes" ] || [ "$(cat "$dir/exit" 2>/dev/null)" != 0 ]; then
    status=1
    printf '%-12s %12s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${crashes:-exit $(cat "$dir/exit" 2>/dev/null), see $dir/log}"
  else
    printf '%-12s %12s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" none
  fi
done
echo "logs and corpora in $run"
exit $status
