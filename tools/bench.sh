#!/usr/bin/env bash
# Builds the benchmark programs and runs them, printing each figure beside its budget, one line each:
# what, figure, budget, OK or OVER ("-" where a figure has no budget).
#   core         every bench_core benchmark whose name holds REL, importj or List is a road over a list of
#                100 000 rows: < 200 ms each (its wall time); one whose name begins BM_DialogOK is a
#                dialog's OK (the settings written, the window updated): < 50 ms; the others are shown
#                without a budget
#   search       Find File(s) over 100 000 files: at most the time of find(1) over the same tree
#   effects      each screen-saver transition's time and the pictures it showed (no budget: they are paced)
#   saver        the screen saver's peak resident memory with a 6000 x 4000 photo: < 350 MB
#   first frame  process start to the first video frame: at most the time of the mpv program
#   waits        bench_waits, where it was built: each share of a core it gives, < 5 % of one core: its
#                benchmarks' counters named with "pct" or "percent", or else its lines
#                "<what>: <number> % ..." (the first share on each)
# A report, not a test: timings on a shared machine vary, so it exits 0 when a figure is over budget.
# It exits non-zero when a build fails or a program gives no figure. Each program's whole output is
# kept in <build>/bench-logs/.
# Run: ./tools/bench.sh [build folder, build by default]. Installs mpv (for the first frame) if missing.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

./tools/deps.sh || { echo "bench: the packages the build needs could not be installed" >&2; exit 1; }
if ! command -v mpv >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  { $SUDO apt-get update -qq \
      && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mpv >/dev/null; } \
    || echo "bench: mpv could not be installed: the first frame is not measured" >&2
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLUM_SANITIZE=OFF -DPELLUM_BUILD_BENCH=ON >/dev/null \
  || { echo "bench: the build could not be configured" >&2; exit 1; }
targets=(pellum Brimlet brimlet-register bench_firstframe)
for src in bench/bench_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1 \
  || { tail -30 "$build/bench-build.log"; echo "bench: the build failed (all of it in $build/bench-build.log)" >&2; exit 1; }

logs=$build/bench-logs
mkdir -p "$logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs' settings and program folder are their own, never the user's.
export PELLUM_HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$PELLUM_HOME" "$XDG_CONFIG_HOME"

over=0 ok=0 failed=0 free=0
row() { printf '%-44s %20s   %-22s %s\n' "$1" "$2" "$3" "$4"; }
# row with a verdict: name, figure, its unit, budget text, the budget's bound, "<" or "<="
judge() {
  local verdict
  if awk -v a="$2" -v b="$5" -v op="$6" 'BEGIN { exit !(op == "<" ? a < b : a <= b) }'; then
    verdict=OK; ok=$((ok + 1))
  else
    verdict=OVER; over=$((over + 1))
  fi
  row "$1" "$2 $3" "$4" "$verdict"
}
info() { row "$1" "$2" "no budget" "-"; free=$((free + 1)); }
fail() { row "$1" "-" "$2" "FAILED"; failed=$((failed + 1)); }
# run NAME PROGRAM ARGS...: the program's output into the log; false when it fails
run() {
  local name=$1; shift
  echo "... $name" >&2
  "$@" >"$logs/$name.txt" 2>&1
}
# Google Benchmark's console lines as: name, time, unit, time in ms, counters and label; or name and error.
results() {
  awk '/^BM_/ {
    name = $1; gsub(/\/(real_time|manual_time|iterations:[0-9]+)/, "", name)
    if ($0 ~ /ERROR OCCURRED/) { msg = $0; sub(/^[^ ]+ +/, "", msg); print name "\tERROR\t\t\t" msg; next }
    u = $3; f = u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "ms" ? 1 : u == "s" ? 1000 : -1
    extra = ""; for (i = 7; i <= NF; i++) extra = extra (extra == "" ? "" : " ") $i
    ms = $2 * f
    printf "%s\t%s\t%s\t" (ms >= 100 ? "%.0f" : ms >= 1 ? "%.1f" : "%.3f") "\t%s\n", name, $2, u, ms, extra
  }' "$1"
}

row "what" "figure" "budget" ""

# The core: list roads and the rest.
if run core env QT_QPA_PLATFORM=offscreen "$build/bench_core" --benchmark_color=false \
   && [ -n "$(results "$logs/core.txt")" ]; then
  while IFS=$'\t' read -r name time unit ms extra; do
    if [ "$time" = ERROR ]; then fail "core $name" "$extra"
    elif [[ $name =~ REL|importj|List ]]; then judge "core $name" "$ms" ms "< 200 ms" 200 "<"
    elif [[ $name =~ ^BM_DialogOK ]]; then judge "core $name" "$ms" ms "< 50 ms" 50 "<"
    else info "core $name" "$time $unit"
    fi
  done < <(results "$logs/core.txt")
else
  fail "core (bench_core)" "see $logs/core.txt"
fi

# The media search against find.
if run search env QT_QPA_PLATFORM=offscreen "$build/bench_search"; then
  ours=$(sed -n 's/^Find File(s) .*: median \([0-9.]*\) ms.*/\1/p' "$logs/search.txt")
  theirs=$(sed -n 's/^find DIR .*: median \([0-9.]*\) ms.*/\1/p' "$logs/search.txt")
  resident=$(sed -n 's/^resident memory with \([0-9]*\) results listed: .*, \([0-9]*\) MB after .*/\2 MB (\1 rows)/p' \
             "$logs/search.txt")
  if [ -n "$ours" ] && [ -n "$theirs" ]; then
    judge "search Find File(s) *.mp3, 100 000 files" "$ours" ms "<= find: $theirs ms" "$theirs" "<="
    [ -n "$resident" ] && info "search resident, results listed" "$resident"
  else
    fail "search (bench_search)" "see $logs/search.txt"
  fi
else
  fail "search (bench_search)" "see $logs/search.txt"
fi

# The transitions: time and pictures shown.
if run effects "$build/bench_effects" --benchmark_color=false && [ -n "$(results "$logs/effects.txt")" ]; then
  while IFS=$'\t' read -r name time unit ms extra; do
    # BM_Effect/<index>/<width>/<height>, then frames=.. shown=.. and the effect's name
    IFS=/ read -r _ index width height <<<"$name"
    shown=$(sed -n 's/.*shown=\([^ ]*\).*/\1/p' <<<"$extra")
    label=$(sed 's/[^ ]*=[^ ]*//g; s/^ *//; s/ *$//' <<<"$extra")
    if [ "$time" = ERROR ]; then fail "effect $index ${width}x$height" "$extra"
    else info "effect $index $label ${width}x$height" "$ms ms, $shown shown"
    fi
  done < <(results "$logs/effects.txt")
else
  fail "effects (bench_effects)" "see $logs/effects.txt"
fi

# The screen saver's memory.
peak=""
run saver "$build/bench_saver_memory" && peak=$(sed -n 's/^peak resident during the ticks: \([0-9.]*\) MB.*/\1/p' "$logs/saver.txt")
if [ -n "$peak" ]; then judge "saver peak resident, 6000x4000 photo" "$peak" MB "< 350 MB" 350 "<"
else fail "saver (bench_saver_memory)" "see $logs/saver.txt"
fi

# The first frame against mpv, on a display of its own.
line="" memory=""
if run firstframe env -u QT_QPA_PLATFORM "$build/bench_firstframe"; then
  line=$(sed -n 's/^first frame, median of [0-9]*: pellum \(-*[0-9]*\) ms, mpv \(-*[0-9]*\) ms.*/\1 \2/p' "$logs/firstframe.txt")
  memory=$(sed -n 's/^resident memory: pellum idle \([0-9-]*\) MB, playing \([0-9-]*\) MB; mpv playing \([0-9-]*\) MB.*/\1 \2 \3/p' \
           "$logs/firstframe.txt")
fi
read -r ours theirs <<<"$line"
if [ -n "${ours:-}" ] && [ "$ours" -ge 0 ] && [ "${theirs:-}" -ge 0 ] 2>/dev/null; then
  judge "first frame, 1280x720 H.264" "$ours" ms "<= mpv: $theirs ms" "$theirs" "<="
  if [ -n "$memory" ]; then
    read -r idle playing mpvplaying <<<"$memory"
    info "player resident idle / playing" "$idle / $playing MB"
    info "mpv resident playing" "$mpvplaying MB"
  fi
else
  fail "first frame (bench_firstframe)" "see $logs/firstframe.txt"
fi

# CPU time while waiting, where that benchmark exists.
if [ -x "$build/bench_waits" ]; then
  if run waits env QT_QPA_PLATFORM=offscreen "$build/bench_waits" --benchmark_color=false; then
    found=0
    while IFS=$'\t' read -r what share; do
      judge "waits $what" "$share" % "< 5 % of one core" 5 "<"
      found=1
    done < <(awk '
      /^BM_/ {                                   # a benchmark: its counters that are shares of a core
        n = $1; gsub(/\/(real_time|manual_time|iterations:[0-9]+)/, "", n)
        for (i = 2; i <= NF; i++)
          if (split($i, kv, "=") == 2 && kv[1] ~ /pct|percent/) counters = counters n " " kv[1] "\t" kv[2] "\n"
        next
      }
      match($0, /-?[0-9]+(\.[0-9]+)? ?%/) {       # "<what>: <number> % ..."
        what = substr($0, 1, RSTART - 1); sub(/[ :]+$/, "", what); sub(/^ +/, "", what)
        v = substr($0, RSTART, RLENGTH); sub(/ ?%/, "", v)
        lines = lines what "\t" v "\n"
      }
      END { printf "%s", counters != "" ? counters : lines }' "$logs/waits.txt")
    [ "$found" = 1 ] || fail "waits (bench_waits)" "no share of a core in $logs/waits.txt"
  else
    fail "waits (bench_waits)" "see $logs/waits.txt"
  fi
else
  echo "waits: no $build/bench_waits in this build, skipped"
fi

echo
echo "$ok within budget, $over over budget, $failed not measured, $free without a budget; the programs' output in $logs/"
[ "$failed" -eq 0 ]
