# Sourced by the script tests that start the office program: a private work folder ($work, removed
# on exit) with its runtime folder, temporary folder and an empty program database, the engine
# configuration naming it ($work/engine.cfg), and the offscreen platform.
bin=${ORV_BIN_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/db/Vessels" "$work/temp"
chmod 700 "$work/runtime"
write_engine_config() {  # the aliases of both databases
  cat > "$work/engine.cfg" <<CFG
[ORV Office Program]
PATH=$work/db/
[ORV Office Vessel]
PATH=$work/db/Vessels/
CFG
}
write_engine_config
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" TEMP="$work/temp" ORV_ENGINE_CONFIG="$work/engine.cfg"
