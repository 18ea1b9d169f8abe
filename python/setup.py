# The extension is hexrace::parse's own sources, compiled here, with the same run-time choice of
# CPU path as the C++ library; its version is the project's one version, read from CMakeLists.txt.
import os
import platform
import re
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

# setuptools of Debian 12 builds a wheel with the `wheel` package, which pip cannot fetch offline:
# say so, where otherwise setuptools says only "invalid command 'bdist_wheel'".
if {"bdist_wheel", "dist_info"} & set(sys.argv):
    try:
        import wheel  # noqa: F401
    except ImportError:
        sys.exit("hexrace: building needs the 'wheel' package, which %s lacks: on Debian, "
                 "apt-get install python3-wheel, and make the environment with Debian's Python "
                 "(/usr/bin/python3 -m venv --system-site-packages ENV)" % sys.executable)

# Paths relative to this folder, as setuptools wants them; pip builds here, in the checkout.
os.chdir(os.path.dirname(os.path.abspath(__file__)))
parse = os.path.join("..", "parse")
with open(os.path.join("..", "CMakeLists.txt"), encoding="utf-8") as cmake:
    version = re.search(r"project\(hexrace VERSION (\d+)\.(\d+)\.(\d+)", cmake.read())
major, minor, patch = version.groups()

sources = ["dispatch.cpp", "portable.cpp", "bytes_portable.cpp"]
macros = [("HEXRACE_PARSE_BUILDING", "1")]
machine = platform.machine().lower()
is_64_bit = sys.maxsize > 2**32
if is_64_bit and machine in ("x86_64", "amd64"):
    sources += ["ssse3.cpp", "avx2.cpp", "avx512.cpp"]
    macros.append(("HEXRACE_PARSE_X86_64", "1"))
elif is_64_bit and machine in ("aarch64", "arm64"):
    sources.append("neon.cpp")
    macros.append(("HEXRACE_PARSE_AARCH64", "1"))


class BuildExt(build_ext):
    """Writes <hexrace/version.h> as CMake would, and sets the flags of the compiler at hand."""

    def build_extensions(self):
        include = os.path.join(self.build_temp, "include")
        os.makedirs(os.path.join(include, "hexrace"), exist_ok=True)
        with open(os.path.join(parse, "version.h.in"), encoding="utf-8") as template:
            text = template.read()
        for name, value in (("PROJECT_VERSION_MAJOR", major), ("PROJECT_VERSION_MINOR", minor),
                            ("PROJECT_VERSION_PATCH", patch),
                            ("PROJECT_VERSION", "%s.%s.%s" % (major, minor, patch))):
            text = text.replace("@%s@" % name, value)
        with open(os.path.join(include, "hexrace", "version.h"), "w", encoding="utf-8") as header:
            header.write(text)
        if self.compiler.compiler_type == "msvc":
            flags = ["/std:c++20", "/O2", "/W4"]
        else:
            flags = ["-std=c++20", "-O3", "-fvisibility=hidden", "-Wall", "-Wextra"]
            if os.environ.get("HEXRACE_WERROR"):
                flags.append("-Werror")
        for extension in self.extensions:
            extension.include_dirs.append(include)
            extension.extra_compile_args += flags
        super().build_extensions()


# HEXRACE_PYTHON_BUILD: a folder for the build's files, which otherwise go beside this one.
build_dir = os.environ.get("HEXRACE_PYTHON_BUILD")
options = {"build": {"build_base": build_dir}, "egg_info": {"egg_base": build_dir}} if build_dir else {}
if build_dir:
    os.makedirs(build_dir, exist_ok=True)

setup(
    version="%s.%s.%s" % (major, minor, patch),
    options=options,
    packages=["hexrace"],
    package_data={"hexrace": ["py.typed", "*.pyi"]},
    ext_modules=[
        Extension(
            "hexrace._hexrace",
            sources=["src/module.cpp"] + [os.path.join(parse, "src", name) for name in sources],
            include_dirs=[os.path.join(parse, "include"), os.path.join(parse, "src")],
            define_macros=macros,
            language="c++",
        )
    ],
    cmdclass={"build_ext": BuildExt},
)
