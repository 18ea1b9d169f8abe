#!/bin/bash
# base16 against the shell's other ways of turning bytes into hex text and back, in one run on the
# same files, all in the page cache: xxd, basenc, python3's bytes.hex and bytes.fromhex, and the
# limits under them (reading the file, a pipe). Writes the table between its markers in
# docs/suite.md and a summary in the README's, or with --print, both to standard output only.
# Usage: bench/cli_bench.sh [--print] [BASE16] [MIB]   (default build/default/base16/base16, 256)
set -eu
cd "$(dirname "$0")/.."
print=false
if [ "${1:-}" = --print ]; then
    print=true
    shift
fi
base16=$(realpath "${1:-build/default/base16/base16}")
mib=${2:-256}
python=/usr/bin/python3
[ -x "$python" ] || python=python3
[ -x "$base16" ] || { echo "cli_bench.sh: no base16 at $base16 (cmake --build --preset default)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making $mib MiB of random bytes and their xxd -p text ..." >&2
head -c "$((mib << 20))" /dev/urandom >"$work/bytes"
xxd -p "$work/bytes" >"$work/text"
"$base16" -u -w 0 "$work/bytes" >"$work/upper"  # basenc decodes upper case alone
bytes=$(wc -c <"$work/bytes")
text=$(wc -c <"$work/text")
cat "$work/bytes" "$work/text" "$work/upper" >/dev/null

# A run checked to write what it should ("-": anything) and to take its peak memory, in MiB,
# then the best of three runs writing to /dev/null, in nanoseconds.
best() {
    local want=$1 command=$2 best= start end
    /usr/bin/time -f '%M' -o "$work/peak" bash -c "$command" 2>/dev/null | {
        if [ "$want" = - ]; then cat >/dev/null; else cmp -s - "$want"; fi
    } || { echo "cli_bench.sh: wrong output, or none: $command" >&2; exit 1; }
    for _ in 1 2 3; do
        start=$(date +%s%N)
        bash -c "$command" >/dev/null 2>&1
        end=$(date +%s%N)
        [ -n "$best" ] && [ "$best" -le $((end - start)) ] || best=$((end - start))
    done
    echo "$best $(($(cat "$work/peak") / 1024))"
}

directions=() names=() wants=() commands=()
add() { directions+=("$1") names+=("$2") wants+=("$3") commands+=("$4"); }
B=$base16 T=$work/text U=$work/upper F=$work/bytes
add decode 'base16 -d' "$F" "'$B' -d '$T'"
add decode 'xxd -r -p' "$F" "xxd -r -p '$T'"
add decode 'basenc --base16 -d' "$F" "basenc --base16 -d '$U'"
add decode 'python3: bytes.fromhex' "$F" \
    "$python -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(open(sys.argv[1]).read()))' '$T'"
add decode 'base16 --check (read and decode, no write)' - "'$B' --check '$T'"
add decode 'cat FILE >/dev/null (read alone)' - "cat '$T' >/dev/null"
add decode 'cat FILE | base16 -d | cat' "$F" "cat '$T' | '$B' -d | cat"
add decode 'cat FILE | cat (a pipe alone)' - "cat '$T' | cat >/dev/null"
add encode 'base16' "$T" "'$B' '$F'"
add encode 'xxd -p' "$T" "xxd -p '$F'"
add encode 'basenc --base16' - "basenc --base16 '$F'"
add encode 'python3: bytes.hex()' - \
    "$python -c 'import sys; sys.stdout.write(open(sys.argv[1], \"rb\").read().hex())' '$F'"
add encode 'cat FILE | base16 | cat' "$T" "cat '$F' | '$B' | cat"

declare -A nanoseconds peaks reference
for i in "${!names[@]}"; do
    echo "timing ${names[i]} ..." >&2
    read -r nanoseconds[$i] peaks[$i] < <(best "${wants[i]}" "${commands[i]}")
    case ${names[i]} in xxd*) reference[${directions[i]}]=${nanoseconds[$i]} ;; esac
done
table="| direction | command | GB/s of text | x xxd | peak memory |"$'\n'"|---|---|---:|---:|---:|"
for i in "${!names[@]}"; do
    row=$(awk -v text="$text" -v ns="${nanoseconds[$i]}" -v xxd="${reference[${directions[i]}]}" \
        'BEGIN { printf "%.2f | %.0f", text / ns, xxd / ns }')
    table+=$'\n'"| ${directions[i]} | \`${names[i]//|/\\|}\` | $row | ${peaks[$i]} MiB |"
done
# The same on a sixteenth of the text: memory that does not grow with the input.
head -c "$((text / 16))" "$work/text" >"$work/small"
/usr/bin/time -f '%M' -o "$work/peak" "$base16" -d "$work/small" >/dev/null
small_peak=$(($(cat "$work/peak") / 1024))
/usr/bin/time -f '%M' -o "$work/peak" "$base16" "$work/small" >/dev/null
small_encode_peak=$(($(cat "$work/peak") / 1024))
machine="$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores, $(uname -sr),\
 $mib MiB of random bytes ($text bytes of xxd -p text), the best of three runs, $(date +%Y-%m-%d)"
part="$table"$'\n\n'"$machine. On a sixteenth of that text, \`base16 -d\` peaks at $small_peak MiB \
and \`base16\` at $small_encode_peak MiB."
# The README's verdict: base16 over each tool, a row a direction.
ratio() { awk -v a="${nanoseconds[$1]}" -v b="${nanoseconds[$2]}" 'BEGIN { printf "%.0f", b / a }'; }
gbps() { awk -v text="$text" -v ns="${nanoseconds[$1]}" 'BEGIN { printf "%.2f", text / ns }'; }
verdict="| \`base16\` | GB/s of text | x xxd | x basenc | x python3 | through pipes | peak memory |
|---|---:|---:|---:|---:|---:|---:|
| decode (\`-d\`) | $(gbps 0) | $(ratio 0 1) | $(ratio 0 2) | $(ratio 0 3) | $(gbps 6) GB/s | ${peaks[0]} MiB |
| encode | $(gbps 8) | $(ratio 8 9) | $(ratio 8 10) | $(ratio 8 11) | $(gbps 12) GB/s | ${peaks[8]} MiB |"
if $print; then
    printf '%s\n\n%s\n' "$part" "$verdict"
    exit 0
fi
printf '%s\n' "$part" >"$work/cli"
printf '%s\n' "$verdict" >"$work/cli-verdict"
# Each part between "<!-- NAME: generated by bench/cli_bench.sh -->" and "<!-- end of NAME -->".
"$python" bench/markers.py bench/cli_bench.sh "$work" cli-verdict,cli README.md docs/suite.md
echo "README.md and docs/suite.md updated" >&2
