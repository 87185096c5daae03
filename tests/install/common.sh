# What the install tests share, sourced by each: installs the build folder $build with the
# CMake program $cmake into a fresh scratch prefix, checks that the program and the
# adapters are there and the Ada make stand-in of the tests is not, and sets PATH to the
# prefix's bin and the directories of this machine's C and C++ compilers, archive tools
# and shell, nothing of the source tree. Sets scratch, prefix and path; the scratch folder
# goes when the test ends.

fail() {
  echo "install test: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zizerav-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for tool in zizerav kcc k++; do
  [ -f "$prefix/bin/$tool" ] && [ -x "$prefix/bin/$tool" ] || fail "$prefix/bin/$tool missing"
done
[ ! -e "$prefix/bin/zelkmake" ] || fail "the Ada make stand-in of the tests was installed"

# The machine's own tools that the adapters and the archive phase run; ranlib may be absent.
path=$prefix/bin
for tool in cc c++ ar ranlib bash; do
  found=$(command -v "$tool") || { [ "$tool" = ranlib ] && continue; fail "no $tool here"; }
  dir=$(dirname "$found")
  case ":$path:" in *":$dir:"*) ;; *) path=$path:$dir ;; esac
done
