"""Hexadecimal text to bytes and back at memory speed, in the standard library's manner.

fromhex is bytes.fromhex, unhexlify and hexlify are binascii's, hex is bytes.hex: the same
arguments, results, exceptions and messages (with the fault's position added where binascii
gives none), on any str or bytes-like object, decoded by hexrace::parse on the CPU's vector units.
"""

from hexrace._hexrace import __version__, decode_into, fromhex, hex, hexlify, path, unhexlify

__all__ = ["decode_into", "fromhex", "hex", "hexlify", "path", "unhexlify"]

# Messages and help() name the functions where users find them, not the extension inside.
for _function in (decode_into, fromhex, hex, hexlify, path, unhexlify):
    _function.__module__ = __name__
del _function
