#!/usr/bin/env python3
"""hexrace's Python calls against the standard library's, on a digest and on a megabyte, in one
run: the best of repetitions of timeit, each result checked against the standard library's first.
Writes the table between its markers in docs/python.md and a summary in the README's, or with
--print, both to standard output only. Run it with the interpreter that has hexrace installed:

    .venv/bin/python bench/python_bench.py [--print]
"""

import binascii
import os
import platform
import random
import sys
import timeit
from datetime import date

import hexrace
from markers import write_parts

REPEATS = 15
rng = random.Random(1)
digest = rng.randbytes(32)  # a SHA-256 digest: 64 digits
blob = rng.randbytes(512 << 10)  # 1 MiB of digits
dump = "\n".join(blob.hex()[i:i + 60] for i in range(0, 2 * len(blob), 60)) + "\n"  # xxd -p

FROMHEX = ("bytes.fromhex", bytes.fromhex), ("hexrace.fromhex", hexrace.fromhex)
UNHEXLIFY = ("binascii.unhexlify", binascii.unhexlify), ("hexrace.unhexlify", hexrace.unhexlify)
HEX = ("bytes.hex()", bytes.hex), ("hexrace.hex", hexrace.hex)
HEXLIFY = ("binascii.hexlify", binascii.hexlify), ("hexrace.hexlify", hexrace.hexlify)
BYTE_GROUPS = (("bytes.hex(':')", lambda data: data.hex(":")),
               ("hexrace.hex(data, ':')", lambda data: hexrace.hex(data, ":")))
PAIR_GROUPS = (("bytes.hex(':', 2)", lambda data: data.hex(":", 2)),
               ("hexrace.hex(data, ':', 2)", lambda data: hexrace.hex(data, ":", 2)))
# (workload, (the standard library's call, hexrace's), the argument): the standard library's call
# is the reference of the ratio.
WORKLOADS = [
    ("fromhex, 64 digits (a digest)", FROMHEX, digest.hex()),
    ("fromhex, 1 MiB of digits", FROMHEX, blob.hex()),
    ("fromhex, 1 MiB as xxd -p writes it", FROMHEX, dump),
    ("unhexlify, 64 digits", UNHEXLIFY, digest.hex().encode()),
    ("unhexlify, 1 MiB of digits", UNHEXLIFY, blob.hex().encode()),
    ("hex, 32 bytes to 64 digits", HEX, digest),
    ("hex, 512 KiB to 1 MiB of digits", HEX, blob),
    ("hexlify, 32 bytes", HEXLIFY, digest),
    ("hexlify, 512 KiB", HEXLIFY, blob),
    ("hex, 512 KiB as de:ad:be:ef", BYTE_GROUPS, blob),
    ("hex, 512 KiB as dead:beef", PAIR_GROUPS, blob),
    # The call's own cost: an empty text, nothing to decode.
    ("the call alone (an empty text)", FROMHEX, ""),
]


def best_seconds(call, argument):
    """The best of REPEATS timings of one call, each the mean of enough calls for 20 ms."""
    timer = timeit.Timer(lambda: call(argument))
    number, _ = timer.autorange()
    number = max(1, number // 10)
    return min(timer.repeat(repeat=REPEATS, number=number)) / number


def measure():
    """(workload, the text's size in bytes, call, seconds, the reference's seconds / these)."""
    rows = []
    for workload, calls, argument in WORKLOADS:
        want = calls[0][1](argument)
        size = max(len(argument), len(want))  # the text: read, or written
        timed = []
        for name, call in calls:
            if call(argument) != want:
                sys.exit("python_bench.py: %s gives another result than %s" % (name, calls[0][0]))
            timed.append((name, best_seconds(call, argument)))
        rows += [(workload, size, name, seconds, timed[0][1] / seconds) for name, seconds in timed]
    return rows


def cell_time(seconds):
    return "%.0f ns" % (seconds * 1e9) if seconds < 1e-5 else "%.1f us" % (seconds * 1e6)


def tables(rows):
    detail = ["| workload | call | time | GB/s of text | x the standard library |",
              "|---|---|---:|---:|---:|"]
    for workload, size, name, seconds, ratio in rows:
        rate = "%.2f" % (size / seconds / 1e9) if size else ""
        detail.append("| %s | `%s` | %s | %s | %.1f |" % (workload, name, cell_time(seconds), rate,
                                                         ratio))
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            cpu = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    machine = "%s, %d cores, %s %s, Python %s, hexrace %s on its %s path, the best of %d repetitions, %s" % (
        cpu, os.cpu_count(), platform.system(), platform.release(), platform.python_version(),
        hexrace.__version__, hexrace.path(), REPEATS, date.today().isoformat())
    ours = {w: r for w, _, n, _, r in rows if n.startswith("hexrace.")}
    pick = [("`fromhex`, 1 MiB", "fromhex, 1 MiB of digits"),
            ("`fromhex`, `xxd -p` text", "fromhex, 1 MiB as xxd -p writes it"),
            ("`fromhex`, a 64-digit digest", "fromhex, 64 digits (a digest)"),
            ("`unhexlify`, 1 MiB", "unhexlify, 1 MiB of digits"),
            ("`hex`, 512 KiB", "hex, 512 KiB to 1 MiB of digits"),
            ("`hexlify`, 512 KiB", "hexlify, 512 KiB")]
    verdict = ["| `hexrace.` | x the standard library's call |", "|---|---:|"]
    verdict += ["| %s | %.1f |" % (label, ours[workload]) for label, workload in pick]
    return "\n".join(detail) + "\n\n" + machine + ".", "\n".join(verdict)


def main():
    detail, verdict = tables(measure())
    if "--print" in sys.argv[1:]:
        print(detail + "\n\n" + verdict)
        return
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write_parts("bench/python_bench.py", {"python": detail, "python-verdict": verdict},
                [os.path.join(top, "docs", "python.md"), os.path.join(top, "README.md")])
    print("docs/python.md and README.md updated", file=sys.stderr)


if __name__ == "__main__":
    main()
