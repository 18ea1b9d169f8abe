// hexrace for Python: bytes.fromhex, binascii's unhexlify and hexlify and bytes.hex, with their
// arguments, exceptions and messages, over hexrace::parse's decoders and encoders.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <hexrace/bytes.h>
#include <hexrace/version.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "paths.h"

namespace {

// Below this many bytes the work takes less time than giving up the GIL and taking it back.
constexpr Py_ssize_t kReleaseGil = 8192;

// Runs `work`, the GIL given up while it runs where `size` bytes make that worth it.
template <typename Work>
auto released(Py_ssize_t size, Work work) {
    if (size < kReleaseGil) {
        return work();
    }
    PyThreadState* const state = PyEval_SaveThread();
    const auto result = work();
    PyEval_RestoreThread(state);
    return result;
}

// The text of an argument as bytes: an ASCII str's own characters or a bytes-like object's buffer,
// never a copy.
class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() {
        if (view_.obj != nullptr) {
            PyBuffer_Release(&view_);
        }
    }

    // False with TypeError, as binascii says it, for an object that is neither; an str that is
    // not ASCII is taken too, with ascii() false.
    bool take(PyObject* object) {
        if (PyUnicode_Check(object)) {
#if PY_VERSION_HEX < 0x030C0000
            // A string made by the old wchar_t calls has no data of its own until readied.
            if (PyUnicode_READY(object) != 0) {
                return false;
            }
#endif
            string_ = object;
            if (PyUnicode_IS_ASCII(object)) {
                data_ = static_cast<const char*>(PyUnicode_DATA(object));
                size_ = PyUnicode_GET_LENGTH(object);
            }
            return true;
        }
        if (PyObject_GetBuffer(object, &view_, PyBUF_SIMPLE) != 0) {
            PyErr_Format(PyExc_TypeError,
                         "argument should be bytes, buffer or ASCII string, not '%.100s'",
                         Py_TYPE(object)->tp_name);
            return false;
        }
        data_ = static_cast<const char*>(view_.buf);
        size_ = view_.len;
        return true;
    }

    bool ascii() const {
        return string_ == nullptr || data_ != nullptr;
    }
    const char* data() const {
        return data_;
    }
    Py_ssize_t size() const {
        return size_;
    }
    PyObject* string() const {
        return string_;
    }

private:
    Py_buffer view_{};
    PyObject* string_ = nullptr;
    const char* data_ = nullptr;
    Py_ssize_t size_ = 0;
};

// Where bytes.fromhex reports a fault that decode_hex_spaced stopped at: at a lone digit it names
// the place of the digit that should have followed.
Py_ssize_t fromhex_position(const char* first, const hexrace::HexListResult& r) {
    const Py_ssize_t at = r.ptr - first;
    return hexrace::parse_detail::is_digit(*r.ptr) ? at + 1 : at;
}

// bytes.fromhex names the first character that is not ASCII in such a str, whatever comes before;
// in one whose kind is wider than its characters need, the place after its last.
Py_ssize_t non_ascii_position(PyObject* string) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(string);
    Py_ssize_t at = 0;
    while (at < length && PyUnicode_READ_CHAR(string, at) < 0x80) {
        ++at;
    }
    return at;
}

PyObject* fromhex_error(const char* function, Py_ssize_t position) {
    PyErr_Format(PyExc_ValueError, "non-hexadecimal number found in %s() arg at position %zd",
                 function, position);
    return nullptr;
}

// The text fromhex and decode_into take: false with bytes.fromhex's error for a str beyond ASCII.
bool take_fromhex_text(PyObject* object, const char* function, Text& text) {
    if (!text.take(object)) {
        return false;
    }
    if (!text.ascii()) {
        fromhex_error(function, non_ascii_position(text.string()));
        return false;
    }
    return true;
}

// decode_hex_spaced's result, reached through decode_hex as far as the digits go without a gap:
// the strict decoder is the faster, and the text before its stop is whole pairs, from whose end
// the spaced one gives what it would have given for the whole text.
hexrace::HexListResult spaced(const char* first, const char* last, std::uint8_t* out,
                              std::size_t capacity) {
    const hexrace::HexListResult r = hexrace::decode_hex(first, last, out, capacity);
    if (r.ec == std::errc{}) {
        return r;
    }
    hexrace::HexListResult rest =
        hexrace::decode_hex_spaced(first + 2 * r.count, last, out + r.count, capacity - r.count);
    rest.count += r.count;
    return rest;
}

hexrace::HexListResult decode_spaced(const char* first, Py_ssize_t size, std::uint8_t* out,
                                     std::size_t capacity) {
    return released(size, [=] { return spaced(first, first + size, out, capacity); });
}

PyObject* fromhex(PyObject*, PyObject* argument) {
    Text text;
    if (!take_fromhex_text(argument, "fromhex", text)) {
        return nullptr;
    }
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, text.size() / 2);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* const out = reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(bytes));
    const hexrace::HexListResult r =
        decode_spaced(text.data(), text.size(), out, static_cast<std::size_t>(text.size() / 2));
    if (r.ec != std::errc{}) {
        Py_DECREF(bytes);
        return fromhex_error("fromhex", fromhex_position(text.data(), r));
    }
    if (static_cast<Py_ssize_t>(r.count) != text.size() / 2 &&
        _PyBytes_Resize(&bytes, static_cast<Py_ssize_t>(r.count)) != 0) {
        return nullptr;
    }
    return bytes;
}

// Raises binascii.Error, which a caller of unhexlify catches: the calling interpreter's own, as
// each has a class of its own.
PyObject* binascii_error(const char* message) {
    PyObject* const binascii = PyImport_ImportModule("binascii");
    PyObject* const error =
        binascii == nullptr ? nullptr : PyObject_GetAttrString(binascii, "Error");
    if (error != nullptr) {
        PyErr_SetString(error, message);
    }
    Py_XDECREF(error);
    Py_XDECREF(binascii);
    return nullptr;
}

PyObject* unhexlify(PyObject*, PyObject* argument) {
    Text text;
    if (!text.take(argument)) {
        return nullptr;
    }
    if (!text.ascii()) {
        PyErr_SetString(PyExc_ValueError, "string argument should contain only ASCII characters");
        return nullptr;
    }
    if (text.size() % 2 != 0) {
        return binascii_error("Odd-length string");
    }
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, text.size() / 2);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* const out = reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(bytes));
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto room = static_cast<std::size_t>(text.size() / 2);
    const hexrace::HexListResult r =
        released(text.size(), [=] { return hexrace::decode_hex(first, last, out, room); });
    if (r.ec != std::errc{}) {
        Py_DECREF(bytes);
        const std::string message =
            "Non-hexadecimal digit found at position " + std::to_string(r.ptr - first);
        return binascii_error(message.c_str());
    }
    return bytes;
}

// hexlify's and hex's arguments: data, sep and bytes_per_sep as binascii.hexlify and bytes.hex
// take them, and upper, by name alone.
struct Layout {
    Py_buffer data{};
    int separator = -1;    // none
    Py_ssize_t group = 1;  // bytes between separators, from the right; negative: from the left
    bool upper = false;
};

// The separator as bytes.hex and binascii.hexlify take it: one character of a str or one byte.
bool take_separator(PyObject* sep, bool ascii_only, Layout& layout) {
    const Py_ssize_t length = PyObject_Length(sep);
    if (length < 0) {
        return false;
    }
    if (length != 1) {
        PyErr_SetString(PyExc_ValueError, "sep must be length 1.");
        return false;
    }
    int c = 0;
    if (PyUnicode_Check(sep)) {
        if (PyUnicode_KIND(sep) != PyUnicode_1BYTE_KIND) {
            PyErr_SetString(PyExc_ValueError, "sep must be ASCII.");
            return false;
        }
        c = static_cast<int>(PyUnicode_READ_CHAR(sep, 0));
    } else if (PyBytes_Check(sep)) {
        c = static_cast<unsigned char>(PyBytes_AS_STRING(sep)[0]);
    } else {
        PyErr_SetString(PyExc_TypeError, "sep must be str or bytes.");
        return false;
    }
    if (c > 0x7F && ascii_only) {
        PyErr_SetString(PyExc_ValueError, "sep must be ASCII.");
        return false;
    }
    layout.separator = c;
    return true;
}

// A C int, with the standard library's errors for anything else.
bool take_int(PyObject* object, Py_ssize_t& value) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (number == -1 && PyErr_Occurred()) {
        return false;
    }
    if (overflow != 0 || number < INT_MIN || number > INT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C int");
        return false;
    }
    value = static_cast<Py_ssize_t>(number);
    return true;
}

// (data, sep, bytes_per_sep, *, upper) from a vectorcall, checked in the standard library's
// order: the data's buffer, bytes_per_sep, then sep. Positional arguments alone are parsed here;
// anything else through CPython's own parser, for its errors. False with the exception set; the
// buffer is the caller's to release on success only.
bool take_layout(const char* function, PyObject* const* args, Py_ssize_t count, PyObject* names,
                 bool ascii_only, Layout& layout) {
    PyObject* given[4] = {nullptr, nullptr, nullptr, nullptr};  // data, sep, bytes_per_sep, upper
    if (names == nullptr && count >= 1 && count <= 3) {
        std::copy(args, args + count, given);
    } else {
        PyObject* const positional = PyTuple_New(count);
        PyObject* const keywords = names == nullptr ? nullptr : PyDict_New();
        bool built = positional != nullptr && (names == nullptr || keywords != nullptr);
        for (Py_ssize_t i = 0; built && i < count; ++i) {
            Py_INCREF(args[i]);
            PyTuple_SET_ITEM(positional, i, args[i]);
        }
        for (Py_ssize_t k = 0; built && names != nullptr && k < PyTuple_GET_SIZE(names); ++k) {
            built = PyDict_SetItem(keywords, PyTuple_GET_ITEM(names, k), args[count + k]) == 0;
        }
        char format[32];
        std::snprintf(format, sizeof format, "O|OO$O:%s", function);
        static const char* kNames[] = {"data", "sep", "bytes_per_sep", "upper", nullptr};
        built = built && PyArg_ParseTupleAndKeywords(positional, keywords, format,
                                                     const_cast<char**>(kNames), &given[0],
                                                     &given[1], &given[2], &given[3]);
        // The tuple and the dictionary hold references to what `given` points at, and the call's
        // own arguments hold them too, for as long as the call lasts.
        Py_XDECREF(positional);
        Py_XDECREF(keywords);
        if (!built) {
            return false;
        }
    }
    if (PyObject_GetBuffer(given[0], &layout.data, PyBUF_SIMPLE) != 0) {
        return false;
    }
    const bool taken = (given[2] == nullptr || take_int(given[2], layout.group)) &&
                       (given[1] == nullptr || given[1] == Py_None ||
                        take_separator(given[1], ascii_only, layout));
    int upper = 0;
    if (!taken || (given[3] != nullptr && (upper = PyObject_IsTrue(given[3])) < 0)) {
        PyBuffer_Release(&layout.data);
        return false;
    }
    layout.upper = upper != 0;
    return true;
}

Py_ssize_t separators(Py_ssize_t size, const Layout& layout) {
    const Py_ssize_t group = layout.group < 0 ? -layout.group : layout.group;  // a C int's
    return layout.separator < 0 || group == 0 || size == 0 ? 0 : (size - 1) / group;
}

// Digits from `d` to `end` into groups of `group` bytes' digits, each after the separator, the
// last one maybe short. A group size known at compile time makes each copy one or two moves.
template <Py_ssize_t kGroup>  // 0: any, the size given at run time
char* spread(const char* d, const char* end, Py_ssize_t group, char separator, char* out) {
    const Py_ssize_t width = 2 * (kGroup != 0 ? kGroup : group);
    for (; end - d >= width; d += width) {
        *out++ = separator;
        std::memcpy(out, d, static_cast<std::size_t>(width));
        out += width;
    }
    if (d != end) {
        *out++ = separator;
        std::memcpy(out, d, static_cast<std::size_t>(end - d));
        out += end - d;
    }
    return out;
}

// The groups after the first. A call per group of a few bytes would cost more than its digits:
// the digits of many groups are made at once, then spread.
char* later_groups(const std::uint8_t* first, const std::uint8_t* last, Py_ssize_t group,
                   char separator, hexrace::HexCase letters, char* out) {
    char digits[8192];  // small enough for the L1 cache
    constexpr Py_ssize_t kPiece = sizeof digits / 2;
    if (group > kPiece) {
        for (Py_ssize_t n = 0; first != last; first += n) {
            n = std::min<Py_ssize_t>(group, last - first);
            *out++ = separator;
            out = hexrace::encode_hex(first, first + n, out, letters);
        }
        return out;
    }
    using Spread = char* (*)(const char*, const char*, Py_ssize_t, char, char*);
    static constexpr Spread kSpreads[] = {spread<0>, spread<1>, spread<2>, spread<3>, spread<4>,
                                          spread<5>, spread<6>, spread<7>, spread<8>};
    const Spread spread_digits = group < std::ssize(kSpreads) ? kSpreads[group] : spread<0>;
    const Py_ssize_t whole = kPiece / group * group;
    while (first != last) {
        const Py_ssize_t n = std::min<Py_ssize_t>(whole, last - first);
        const char* const end = hexrace::encode_hex(first, first + n, digits, letters);
        out = spread_digits(digits, end, group, separator, out);
        first += n;
    }
    return out;
}

// Returns the end of what it wrote.
char* encode_groups(const std::uint8_t* first, Py_ssize_t size, char* out, const Layout& layout) {
    const hexrace::HexCase letters =
        layout.upper ? hexrace::HexCase::upper : hexrace::HexCase::lower;
    const std::uint8_t* const last = first + size;
    const Py_ssize_t gaps = separators(size, layout);
    if (gaps == 0) {
        return hexrace::encode_hex(first, last, out, letters);
    }
    const auto separator = static_cast<char>(layout.separator);
    if (layout.group == 1 || layout.group == -1) {
        return hexrace::encode_hex_separated(first, last, out, separator, letters);
    }
    // Whole groups from the left, or from the right with the short one first.
    const Py_ssize_t group = layout.group < 0 ? -layout.group : layout.group;
    const Py_ssize_t head = layout.group < 0 ? group : size - gaps * group;
    out = hexrace::encode_hex(first, first + head, out, letters);
    return later_groups(first + head, last, group, separator, letters, out);
}

// The digits' count, or -1 with MemoryError where they would not fit a Py_ssize_t.
Py_ssize_t encoded_size(Py_ssize_t size, const Layout& layout) {
    const Py_ssize_t gaps = separators(size, layout);
    if (size >= (PY_SSIZE_T_MAX - gaps) / 2) {
        PyErr_NoMemory();
        return -1;
    }
    return 2 * size + gaps;
}

// hexlify's and hex's work: the digits into the object `make` makes of their count, whose
// characters `chars` gives.
template <typename Make, typename Chars>
PyObject* encode_call(const char* function, bool ascii_only, PyObject* const* args,
                      Py_ssize_t count, PyObject* names, Make make, Chars chars) {
    Layout layout;
    if (!take_layout(function, args, count, names, ascii_only, layout)) {
        return nullptr;
    }
    PyObject* text = nullptr;
    const Py_ssize_t size = encoded_size(layout.data.len, layout);
    if (size >= 0 && (text = make(size)) != nullptr) {
        const auto* const bytes = static_cast<const std::uint8_t*>(layout.data.buf);
        char* const out = chars(text);
        released(layout.data.len,
                 [&] { return encode_groups(bytes, layout.data.len, out, layout); });
    }
    PyBuffer_Release(&layout.data);
    return text;
}

PyObject* hexlify(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* names) {
    return encode_call(
        "hexlify", false, args, count, names,
        [](Py_ssize_t size) { return PyBytes_FromStringAndSize(nullptr, size); },
        [](PyObject* text) { return PyBytes_AS_STRING(text); });
}

PyObject* hex(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* names) {
    return encode_call(
        "hex", true, args, count, names, [](Py_ssize_t size) { return PyUnicode_New(size, 0x7F); },
        [](PyObject* text) { return static_cast<char*>(PyUnicode_DATA(text)); });
}

PyObject* decode_into(PyObject*, PyObject* const* args, Py_ssize_t count) {
    if (count != 2) {
        PyErr_Format(PyExc_TypeError, "decode_into expected 2 arguments, got %zd", count);
        return nullptr;
    }
    Text text;
    if (!take_fromhex_text(args[0], "decode_into", text)) {
        return nullptr;
    }
    Py_buffer target;
    if (PyObject_GetBuffer(args[1], &target, PyBUF_WRITABLE) != 0) {
        // A buffer that is there but read-only, said as CPython says it; else why there is none.
        Py_buffer probe;
        PyErr_Clear();
        if (PyObject_GetBuffer(args[1], &probe, PyBUF_SIMPLE) == 0) {
            PyBuffer_Release(&probe);
            PyErr_Format(PyExc_TypeError,
                         "decode_into() argument 2 must be read-write bytes-like object, not %.50s",
                         Py_TYPE(args[1])->tp_name);
        }
        return nullptr;
    }
    auto* const out = static_cast<std::uint8_t*>(target.buf);
    // A decode may write over its own text from its start, not from inside it: such a text is
    // read from a copy.
    const char* read = text.data();
    const auto from = reinterpret_cast<std::uintptr_t>(read);
    const auto at = reinterpret_cast<std::uintptr_t>(out);
    char* copy = nullptr;
    if (at > from && at < from + static_cast<std::uintptr_t>(text.size())) {
        copy = static_cast<char*>(PyMem_Malloc(static_cast<std::size_t>(text.size())));
        if (copy == nullptr) {
            PyBuffer_Release(&target);
            return PyErr_NoMemory();
        }
        std::memcpy(copy, read, static_cast<std::size_t>(text.size()));
        read = copy;
    }
    const hexrace::HexListResult r =
        decode_spaced(read, text.size(), out, static_cast<std::size_t>(target.len));
    PyBuffer_Release(&target);
    // Where it stopped, taken before the copy goes: a stop for room is at a pair.
    const Py_ssize_t stop =
        r.ec == std::errc::invalid_argument ? fromhex_position(read, r) : r.ptr - read;
    PyMem_Free(copy);
    if (r.ec == std::errc::no_buffer_space) {
        PyErr_Format(PyExc_ValueError,
                     "buffer too small: %zd bytes written, more at position %zd of the text",
                     static_cast<Py_ssize_t>(r.count), stop);
        return nullptr;
    }
    if (r.ec != std::errc{}) {
        return fromhex_error("decode_into", stop);
    }
    return PyLong_FromSsize_t(static_cast<Py_ssize_t>(r.count));
}

// The CPU path the calls take here: the first of the library's table that this CPU runs.
PyObject* path(PyObject*, PyObject*) {
    for (const hexrace::parse_detail::ListPath& row : hexrace::parse_detail::list_paths()) {
        if (row.runs_here()) {
            return PyUnicode_FromString(row.name);
        }
    }
    Py_RETURN_NONE;
}

PyMethodDef kMethods[] = {
    {"fromhex", fromhex, METH_O,
     "fromhex(string, /)\n--\n\n"
     "Create a bytes object from a string of hexadecimal numbers, as bytes.fromhex.\n\n"
     "The string may be str (ASCII) or any bytes-like object. ASCII white space between\n"
     "pairs is skipped. A fault raises ValueError naming its position."},
    {"unhexlify", unhexlify, METH_O,
     "unhexlify(hexstr, /)\n--\n\n"
     "Binary data of hexadecimal representation, as binascii.unhexlify.\n\n"
     "hexstr must contain an even number of hex digits (upper or lower case) and nothing\n"
     "else; a fault raises binascii.Error naming its position."},
    {"hexlify", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(hexlify)),
     METH_FASTCALL | METH_KEYWORDS,
     "hexlify(data, sep=None, bytes_per_sep=1, *, upper=False)\n--\n\n"
     "Hexadecimal representation of binary data, as binascii.hexlify: a bytes object.\n\n"
     "  sep\n    An optional single character or byte to separate hex bytes.\n"
     "  bytes_per_sep\n    How many bytes between separators.  Positive values count from the\n"
     "    right, negative values count from the left.\n"
     "  upper\n    Upper-case letters."},
    {"hex", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(hex)),
     METH_FASTCALL | METH_KEYWORDS,
     "hex(data, sep=None, bytes_per_sep=1, *, upper=False)\n--\n\n"
     "Create a string of hexadecimal numbers from a bytes-like object, as bytes.hex.\n\n"
     "  sep\n    An optional single character or byte to separate hex bytes.\n"
     "  bytes_per_sep\n    How many bytes between separators.  Positive values count from the\n"
     "    right, negative values count from the left.\n"
     "  upper\n    Upper-case letters."},
    {"decode_into", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(decode_into)),
     METH_FASTCALL,
     "decode_into(data, buffer, /)\n--\n\n"
     "Decode hexadecimal text as fromhex takes it into a writable buffer; return the count\n"
     "of bytes written. A fault raises ValueError naming its position, with the bytes\n"
     "before it written."},
    {"path", path, METH_NOARGS,
     "path()\n--\n\n"
     "The CPU path the calls take on this machine: avx512, avx2, ssse3, neon or portable."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "hexrace._hexrace",
    "Hexadecimal text to bytes and back at memory speed, in the standard library's manner.",
    0,  // no state: each interpreter has a module of its own
    kMethods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__hexrace() {
    PyObject* const module = PyModule_Create(&kModule);
    if (module != nullptr &&
        PyModule_AddStringConstant(module, "__version__", HEXRACE_VERSION_STRING) != 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
