# Sourced by the test scripts that need programs the build does not: need_tools NAME TOOL...
# ends the script with 77, which CTest reports as skipped, naming the first TOOL that is not
# installed.
need_tools() {
  _name=$1
  shift
  for _tool in "$@"; do
    command -v "$_tool" >/dev/null 2>&1 && continue
    echo "$_name: skipped: $_tool is not installed"
    exit 77
  done
}
