#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan + UBSan) into build-fuzz/ and runs each
# for SECONDS (default 20), on the in-memory file layer, over the corpus kept in the repository
# (fuzz/corpus/<target>) and one seeded from the sample data set. Inputs that crash are kept in
# build-fuzz/crashes/<target>/. With --keep, what the run found that reaches new code is merged
# into fuzz/corpus/<target> (commit it), each input cut to its first 4 KiB so that the kept corpus
# stays small. Prints executions and executions per second per target.
# Not part of the test command.
#   bash scripts/fuzz.sh [--keep] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
seconds=${1:-20}
out=build-fuzz
cxx=${CXX_FUZZ:-clang++-14}
if [ ! -f "$out/build.ninja" ]; then
  cmake -S fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)"

# Seeds: a small sample, imported into a store, each file kind cut into its targets' corpus.
cli=build/kelvane-cli
[ -x "$cli" ] || bash scripts/build.sh build
seeds=$out/seeds
if [ ! -d "$seeds/home/Data" ]; then
  rm -rf "$seeds"
  mkdir -p "$seeds/config"
  "$cli" sample --out "$seeds/sample" --first-year 2024 --years 1 --weeks 2 >/dev/null
  XDG_CONFIG_HOME="$PWD/$seeds/config" "$cli" --home "$seeds/home" import --setup \
    --source "$seeds/sample/source" >/dev/null
  XDG_CONFIG_HOME="$PWD/$seeds/config" "$cli" --home "$seeds/home" positions replace \
    "$seeds/sample/Position.dat" >/dev/null
  XDG_CONFIG_HOME="$PWD/$seeds/config" "$cli" --home "$seeds/home" variants build >/dev/null
fi
data=$seeds/home/Data
corpus() {
  local target=$1
  shift
  mkdir -p "$out/corpus/$target"
  local n=0
  for file in "$@"; do
    [ -f "$file" ] || continue
    head -c 65536 "$file" >"$out/corpus/$target/seed$n"
    n=$((n + 1))
  done
}
corpus RoutingFuzz $(ls "$seeds"/sample/source/*.jvd | head -40)
corpus LineFilesFuzz "$data"/S_DATA/*/*.dat "$data"/R_DATA/*/*.dat "$data"/T_DATA/*/*.dat \
  "$data"/F_DATA/*/*.dat
corpus CalendarFuzz "$data/calendar.dat"
corpus PositionFuzz "$data/position.dat"
mkdir -p "$out/corpus/HorseIndexFuzz" "$out/corpus/RefTimesFuzz" "$out/corpus/JockeyOddsFuzz" \
  "$out/corpus/JvFilesFuzz" "$out/corpus/SelectionFilesFuzz"
# Exchange files: the defaults the program writes (ratios) and a filter line of its own layout.
printf '05240011%s\r\n' "$(printf '0%.0s' $(seq 242))" >"$out/corpus/SelectionFilesFuzz/filter"
[ -f "$data/Ratio.txt" ] && cp "$data/Ratio.txt" "$out/corpus/SelectionFilesFuzz/ratio"
[ -f "$data/Param.txt" ] && cp "$data/Param.txt" "$out/corpus/SelectionFilesFuzz/param"
n=0
for idx in "$data"/U_DATA/*/*.idx; do
  { cat "$idx"; printf KVSPLIT; head -c 60000 "${idx%.idx}.dat"; } >"$out/corpus/HorseIndexFuzz/seed$n"
  n=$((n + 1))
done
{ printf '\0'; cat "$data/record.dat"; } >"$out/corpus/RefTimesFuzz/record"
{ printf '\1'; cat "$data/Furlong.dat"; } >"$out/corpus/RefTimesFuzz/furlong"
{ printf '\2'; cat "$data/Dornet.dat"; } >"$out/corpus/RefTimesFuzz/dornet"
{ printf '\0'; cat "$data/kisyu.dat"; } >"$out/corpus/JockeyOddsFuzz/kisyu"
n=0
for hr in "$data"/H_DATA/*/*.dat; do
  [ -f "$hr" ] || continue
  { printf '\2'; head -c 60000 "$hr"; } >"$out/corpus/JockeyOddsFuzz/payout$n"
  n=$((n + 1))
done
n=0
for ta in "$data"/O_DATA/*/*.dat; do
  { printf '\1'; cat "$ta"; } >"$out/corpus/JockeyOddsFuzz/odds$n"
  n=$((n + 1))
done
n=0
for jvd in $(ls "$seeds"/sample/source/*.jvd | head -10); do
  { basename "$jvd" | tr -d '\n'; printf '\0'; head -c 20000 "$jvd"; } >"$out/corpus/JvFilesFuzz/seed$n"
  n=$((n + 1))
done

status=0
for target in RoutingFuzz LineFilesFuzz CalendarFuzz HorseIndexFuzz PositionFuzz RefTimesFuzz \
  JockeyOddsFuzz JvFilesFuzz SelectionFilesFuzz; do
  mkdir -p "$out/crashes/$target" "fuzz/corpus/$target"
  echo "== $target ($seconds s)"
  if ! "$out/$target" -max_total_time="$seconds" -max_len=70000 -rss_limit_mb=4096 \
    -artifact_prefix="$out/crashes/$target/" -print_final_stats=1 "$out/corpus/$target" \
    "fuzz/corpus/$target" 2>"$out/$target.log"; then
    status=1
    echo "   CRASH: see $out/$target.log and $out/crashes/$target/"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/$target.log" | sed 's/^/   /'
  grep -o "exec/s: [0-9]*" "$out/$target.log" | tail -1 | sed 's/^/   /'
  if [ $keep = 1 ]; then
    "$out/$target" -merge=1 -max_len=4096 -rss_limit_mb=4096 "fuzz/corpus/$target" \
      "$out/corpus/$target" 2>"$out/$target.merge.log" || status=1
    find "fuzz/corpus/$target" -type f -size +4096c -exec truncate -s 4096 {} +
    echo "   corpus: $(ls "fuzz/corpus/$target" | wc -l) files, $(du -sh "fuzz/corpus/$target" | cut -f1)"
  fi
done
exit $status
