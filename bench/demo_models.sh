# Sourced by the whole-demo benchmarks: MODELS names the three models they run, and
# demo_models WORK BIN BENCH makes WORK/<name>/ for each, with the font and that model under
# the name the demo loads.
MODELS="shipped sphere sphere_colours"
demo_models() {
  for label in $MODELS; do
    case $label in
      shipped) model=$2/zav-hack.plg ;;
      *) model=$3/$label.plg ;;
    esac
    mkdir -p "$1/$label"
    cp "$2/vga.fnt" "$1/$label/"
    cp "$model" "$1/$label/zav-hack.plg"
  done
}
