"""hexrace for Python against the standard library, call for call: values, exception types,
messages and positions. Run with pytest in an environment where the module is installed."""

import array
import binascii
import ctypes
import mmap
import random
import re

import pytest

import hexrace

rng = random.Random(2026)
SIZES = list(range(301)) + [(1 << 20) - 1, 3 << 20]
BLOBS = [rng.randbytes(size) for size in SIZES]


def outcome(call, *args, **kwargs):
    """What a call gives: its value, or its exception's type and message."""
    try:
        return call(*args, **kwargs)
    except Exception as error:  # noqa: BLE001 - compared, whatever it is
        return type(error), str(error)


def position(call, text):
    with pytest.raises(ValueError) as raised:
        call(text)
    return int(re.search(r"position (\d+)", str(raised.value)).group(1))


@pytest.mark.parametrize("blob", BLOBS, ids=[str(size) for size in SIZES])
def test_round_trips_as_the_standard_library(blob):
    text = blob.hex()
    assert hexrace.hex(blob) == text
    assert hexrace.hex(blob, upper=True) == text.upper()
    assert hexrace.hexlify(blob) == binascii.hexlify(blob)
    assert hexrace.fromhex(text) == hexrace.fromhex(text.upper().encode()) == blob
    assert hexrace.unhexlify(text) == hexrace.unhexlify(text.upper().encode()) == blob
    spaced = blob.hex(" ", -3) + "\r\n"
    assert hexrace.fromhex(spaced) == bytes.fromhex(spaced) == blob


@pytest.mark.parametrize("args", [(":",), (b"-", 2), (" ", -2), (":", 0), (".", 7), (".", -7),
                                  (":", 300), ("-", 5000), ("-", -5000), ("é",), (b"\xff", 3), ("€",), ("::",), (3,), (":", 2**40)])
def test_separators_as_the_standard_library(args):
    for blob in (b"", b"\x01", bytes(range(256)), BLOBS[-2]):
        assert outcome(hexrace.hex, blob, *args) == outcome(blob.hex, *args)
        assert outcome(hexrace.hexlify, blob, *args) == outcome(binascii.hexlify, blob, *args)
    assert hexrace.hex(b"\xab\xcd\xef", ":", 2, upper=True) == "AB:CDEF"


@pytest.mark.parametrize("args, kwargs", [
    ((), {"data": b"\xab\xcd", "sep": ":"}), ((b"\x01\x02\x03",), {"sep": b"-", "bytes_per_sep": 2}),
    ((b"\xab\xcd",), {"bytes_per_sep": 2}), ((b"\xab",), {"bytes_per_sep": "x"}),
    ((b"\xab", ":", 2.0), {}), ((b"\xab",), {"spe": ":"}), ((b"\xab", ":"), {"sep": ":"}),
    ((b"\xab", ":", 1, 1), {}), ((), {}), ((12, "::"), {}), ((b"ab", "::", "x"), {}),
    ((memoryview(b"abcd")[::2], "::"), {}), ((b"\xab",), {"sep\x00junk": ":"})])
def test_arguments_as_the_standard_library(args, kwargs):
    # The same result, or an exception of the same type (the words of CPython's argument parser
    # differ with the function's own parameters).
    def std_hex(*a, **k):  # bytes.hex's rules, as a function of the data (no sep beyond ASCII here)
        return binascii.hexlify(*a, **k).decode()

    for ours, theirs in ((hexrace.hexlify, binascii.hexlify), (hexrace.hex, std_hex)):
        got, want = outcome(ours, *args, **kwargs), outcome(theirs, *args, **kwargs)
        assert got == want or (isinstance(got, tuple) and isinstance(want, tuple) and
                               got[0] is want[0]), (ours, got, want)


def test_one_fault_at_every_position_of_two_blocks():
    good = rng.randbytes(64).hex()
    for at in range(len(good)):
        for fault in ("g", " ", "\x00", "\xff", "é"):
            text = good[:at] + fault + good[at + 1:]
            expected = outcome(bytes.fromhex, text)
            assert outcome(hexrace.fromhex, text) == expected, (at, fault)
            if fault != "é":
                assert outcome(hexrace.fromhex, text.encode("latin-1")) == expected
                # binascii names no place: the same type and words, and then the place.
                got = outcome(hexrace.unhexlify, text.encode("latin-1"))
                want = outcome(binascii.unhexlify, text.encode("latin-1"))
                assert got[0] is want[0] is binascii.Error
                assert got[1] == "%s at position %d" % (want[1], at)
        # The text cut short after the fault's place: an odd count of digits.
        assert outcome(hexrace.fromhex, good[:at + 1]) == outcome(bytes.fromhex, good[:at + 1])
        assert outcome(hexrace.unhexlify, good[:at + 1]) == outcome(binascii.unhexlify,
                                                                    good[:at + 1])


@pytest.mark.parametrize("code", range(256))
def test_every_byte_between_inside_and_around_pairs(code):
    c = chr(code)
    for text in (c, "ab" + c + "cd", "a" + c + "b", c + "ab", "ab" + c, "abc" + c, c * 3 + "ab"):
        assert outcome(hexrace.fromhex, text) == outcome(bytes.fromhex, text), repr(text)


@pytest.mark.parametrize("text", ["\u3000ab", "ab\u00a0", "abcé", "a é", "de ad\u2028", "ab\U0001f600"])
def test_str_with_characters_beyond_ascii(text):
    assert outcome(hexrace.fromhex, text) == outcome(bytes.fromhex, text)
    assert outcome(hexrace.unhexlify, text) == outcome(binascii.unhexlify, text)


def test_str_of_a_kind_wider_than_its_characters():
    # The C API may make a str of a wider kind than its characters need; it is no ASCII str then.
    # Written while only its maker holds it, then taken (and kept: it is never freed).
    api = ctypes.pythonapi
    api.PyUnicode_New.restype = ctypes.c_void_p
    api.PyUnicode_New.argtypes = (ctypes.c_ssize_t, ctypes.c_uint32)
    api.PyUnicode_WriteChar.argtypes = (ctypes.c_void_p, ctypes.c_ssize_t, ctypes.c_uint32)
    for widest in (0xFF, 0xFFFF):
        made = api.PyUnicode_New(4, widest)
        for at, c in enumerate("00ff"):
            assert api.PyUnicode_WriteChar(made, at, ord(c)) == 0
        text = ctypes.cast(made, ctypes.py_object).value
        assert outcome(hexrace.fromhex, text) == outcome(bytes.fromhex, text)
        assert outcome(hexrace.unhexlify, text) == outcome(binascii.unhexlify, text)


def test_binascii_error_of_each_interpreter():
    # Each interpreter has a binascii.Error of its own, the one its code catches.
    interpreters = pytest.importorskip("_xxsubinterpreters")
    ident = interpreters.create()
    try:
        interpreters.run_string(ident, "import binascii, hexrace\n"
                                       "try:\n    hexrace.unhexlify('zz')\n"
                                       "except binascii.Error:\n    pass\n")
    finally:
        interpreters.destroy(ident)
    with pytest.raises(binascii.Error):
        hexrace.unhexlify("zz")


def buffers(data):
    """The same bytes as every kind of bytes-like object."""
    mapped = mmap.mmap(-1, max(len(data), 1))
    mapped[: len(data)] = data
    return [bytes(data), bytearray(data), memoryview(data), memoryview(mapped)[: len(data)],
            array.array("B", data)]


def test_every_buffer_type():
    text = BLOBS[-2].hex()
    for given in buffers(text.encode()):
        assert hexrace.fromhex(given) == hexrace.unhexlify(given) == BLOBS[-2]
    for given in buffers(BLOBS[-2]):
        assert hexrace.hexlify(given) == binascii.hexlify(BLOBS[-2])
        assert hexrace.hex(given) == text
    strided = memoryview(b"abcd")[::2]
    for call in (hexrace.fromhex, hexrace.unhexlify):
        assert outcome(call, strided) == outcome(binascii.unhexlify, strided)
    assert outcome(hexrace.hexlify, strided) == outcome(binascii.hexlify, strided)
    for call in (hexrace.fromhex, hexrace.unhexlify, hexrace.hex, hexrace.hexlify):
        assert outcome(call, 12)[0] is TypeError
    assert outcome(hexrace.hexlify, "ab") == outcome(binascii.hexlify, "ab")


def test_decode_into():
    out = bytearray(8)
    assert hexrace.decode_into("de ad\nbe ef", out) == 4 and out[:4] == b"\xde\xad\xbe\xef"
    out = bytearray(8)
    assert position(lambda t: hexrace.decode_into(t, out), "0102 03zz") == 7
    assert out[:3] == b"\x01\x02\x03"  # the bytes before the fault
    assert position(lambda t: hexrace.decode_into(t, out), "a") == 1
    with pytest.raises(ValueError, match="buffer too small"):
        hexrace.decode_into("00" * 9, out)
    assert out == bytes(8)
    # In place, and from a place inside its own text, which must read the text first.
    shared = bytearray(BLOBS[300].hex().encode())
    assert hexrace.decode_into(shared, shared) == 300 and shared[:300] == BLOBS[300]
    for start in (1, 150, 299, 300):
        shared = bytearray(BLOBS[300].hex().encode())
        assert hexrace.decode_into(shared, memoryview(shared)[start:]) == 300
        assert shared[start:start + 300] == BLOBS[300]
    with pytest.raises(TypeError):
        hexrace.decode_into("ab", b"\x00")  # read-only


def test_path_and_version():
    assert hexrace.path() in {"avx512", "avx2", "ssse3", "neon", "portable"}
    assert re.fullmatch(r"\d+\.\d+\.\d+", hexrace.__version__)
