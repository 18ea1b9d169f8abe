#!/usr/bin/env bash
# base16 as a user meets it: round trips against xxd on the sizes where lines and pairs end,
# every message and exit code of a fault, and text fed through a pipe one byte a read.
# Usage: base16_test.sh BASE16
set -u
base16=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Round trips: base16 writes what xxd -p writes, and decodes every layout people have.
for size in 0 1 29 30 31 59 60 61 3145735; do
    head -c "$size" /dev/urandom >bytes
    cmp -s <("$base16" bytes) <(xxd -p bytes) || fail "$size bytes: not xxd -p's text"
    cmp -s <("$base16" -u bytes) <(xxd -p -u bytes) || fail "$size bytes: not xxd -p -u's text"
    for layout in "xxd -p" "xxd -p -u" "od -An -v -tx1" "$base16 -w0" "$base16 -w 2" \
        "$base16 --wrap=1000000"; do
        $layout bytes >text
        cmp -s <("$base16" -d text) bytes || fail "$size bytes: $layout's text not decoded"
        cmp -s <(sed 's/$/\r/' text | "$base16" -d) bytes || fail "$size bytes: $layout, CRLF"
    done
    cmp -s <(xxd -p bytes | "$base16" --check) /dev/null || fail "$size bytes: --check wrote"
done

# Faults and options: "args|input|standard error (none where empty)|exit code|bytes written".
# The input is a file made here, or else printf's format.
python3 -c "import sys; sys.stdout.write('ab' * 524287 + 'aQ' + 'ab' * 8)" >last-byte
python3 -c "import sys; sys.stdout.write('ab' * 524288 + 'Qa' + 'ab' * 8)" >first-byte
python3 -c "import sys; sys.stdout.write(('ab' * 30 + '\n') * 60000 + ' a\n')" >lone-after-lines
mkdir folder
# "cat:FILE" is the file through a pipe, which cannot be read again: lines are counted as it goes.
while IFS='|' read -r args input message code written; do
    if [ -e "${input#cat:}" ] && [ "${input#cat:}" != "$input" ]; then
        cat "${input#cat:}" | eval "\"$base16\" $args" >out 2>err
    elif [ -e "$input" ]; then
        eval "\"$base16\" $args" <"$input" >out 2>err
    else
        # shellcheck disable=SC2059 # the input is a format
        printf "$input" | eval "\"$base16\" $args" >out 2>err
    fi
    got=$?
    [ "$got" = "$code" ] || fail "$args < $input: exit code $got, not $code"
    if [ -z "$message" ]; then
        [ ! -s err ] || fail "$args < $input: said '$(head -c 300 err)'"
    else
        grep -q -x -e "$message" err || fail "$args < $input: said '$(head -c 300 err)', not '$message'"
    fi
    [ "$(wc -c <out)" = "$written" ] || fail "$args < $input: wrote $(wc -c <out) bytes, not $written"
done <<'TABLE'
-d|last-byte|base16: -:1:1048576: invalid hex digit 'Q' (byte 0x51 at offset 1048575)|1|524287
-d|first-byte|base16: -:1:1048577: invalid hex digit 'Q' (byte 0x51 at offset 1048576)|1|524288
-d|cat:first-byte|base16: -:1:1048577: invalid hex digit 'Q' (byte 0x51 at offset 1048576)|1|524288
-d|de\r\nad\r\nbeQ|base16: -:3:3: invalid hex digit 'Q' (byte 0x51 at offset 10)|1|3
-d|de\x01|base16: -:1:3: invalid hex digit (byte 0x01 at offset 2)|1|1
-d|dead\nbee\n|base16: -:2:3: odd number of hex digits|1|3
-d|de ad b e|base16: -:1:8: white space inside a pair (at offset 7)|1|2
-d|de:ad|base16: -:1:3: invalid hex digit ':' (byte 0x3a at offset 2)|1|1
-di|de:ad zz be\nef||0|4
-di|de:a|base16: -:1:4: odd number of hex digits|1|1
-di|ab\n\ncde\n|base16: -:3:3: odd number of hex digits|1|2
-di|lone-after-lines|base16: -:60001:2: odd number of hex digits|1|1800000
-di|cat:lone-after-lines|base16: -:60001:2: odd number of hex digits|1|1800000
-d|cat:lone-after-lines|base16: -:60001:2: odd number of hex digits|1|1800000
-d|lone-after-lines|base16: -:60001:2: odd number of hex digits|1|1800000
--check|de\nad\n||0|0
--check|dead\nbeeg|base16: -:2:4: invalid hex digit 'g' (byte 0x67 at offset 8)|1|0
-d folder||base16: folder: Is a directory|1|0
-d|folder|base16: -: Is a directory|1|0
missing||base16: missing: No such file or directory|1|0
$'a\nb\e\\'||base16: $'a\\nb\\x1b\\\\': No such file or directory|1|0
-d -- -|abcd||0|2
-w 3||base16: invalid wrap size: '3' (an even number of digits, or 0)|1|0
--wrap=x||base16: invalid wrap size: 'x' (an even number of digits, or 0)|1|0
-x||Try 'base16 --help' for more information.|1|0
--check -xd||base16: invalid option -- 'x'|1|0
--help >/dev/full||base16: write error: No space left on device|1|0
--wrap||base16: option '--wrap' requires an argument|1|0
--decode=1||base16: option '--decode' doesn't allow an argument|1|0
a b||base16: extra operand 'b'|1|0
-uw4|\xde\xad\xbe\xef\x01||0|13
>/dev/full|abc|base16: write error: No space left on device|1|0
TABLE

# A closed pipe ends it at once and quietly, killed by SIGPIPE as the family's filters are.
timeout 10 bash -c "'$base16' /dev/zero 2>err | head -c 1 >/dev/null; echo \${PIPESTATUS[0]} >status"
[ "$(cat status)" = 141 ] && [ ! -s err ] || fail "closed pipe: status $(cat status), said '$(cat err)'"

# One byte a read: every pair, CRLF and lone digit split between reads, through a pipe written a
# byte at a time.
trickle() {
    python3 -c 'import os, sys, time
for byte in sys.stdin.buffer.read():
    os.write(1, bytes([byte])); time.sleep(0.0005)'
}
head -c 100 /dev/urandom >bytes
cmp -s <(xxd -p -c 7 bytes | sed 's/$/\r/' | trickle | "$base16" -d) bytes ||
    fail "a byte a read: not decoded"
printf 'ab\r\nc \r\nd' | trickle | "$base16" -d >out 2>err
grep -q -x 'base16: -:2:2: white space inside a pair (at offset 5)' err ||
    fail "a byte a read: said '$(cat err)' of a pair split by white space"

[ "$failures" = 0 ] && echo "every base16 check passed"
[ "$failures" = 0 ]
