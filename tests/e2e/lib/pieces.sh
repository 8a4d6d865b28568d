# The winning pieces of content/playthrough laid end to end; sourced by the
# scripts that play them.

# piece_header FILE FIELD: the value of the "# FIELD: value" line of a piece.
piece_header() { sed -n "s/^# $2: *//p" "$1"; }

# piece_start_tick SCRIPTS: the start tick the pieces were found with (the
# boss's random draws follow from it).
piece_start_tick() { sed -n 's/.*--start-tick \([0-9]*\).*/\1/p' "$1/stg0.txt" | head -n 1; }

# join_pieces SCRIPTS OUT PIECE...: the pieces end to end into the input
# script OUT, each from the call after the previous one's last. Prints the
# number of calls they take.
join_pieces() {
    scripts=$1
    out=$2
    shift 2
    : >"$out"
    offset=0
    for piece in "$@"; do
        grep -v '^#' "$scripts/$piece.txt" | awk -v offset="$offset" 'NF { $1 += offset; print }' >>"$out"
        offset=$((offset + $(piece_header "$scripts/$piece.txt" calls)))
    done
    echo "$offset"
}

# The shipped demos: NAME, the calls played after the last piece, the pieces.
# "game" goes on through the ending back to the title, as the playthrough does.
demo_list() {
    cat <<'LIST'
stg0 0 stg0
game 3000 stg0 stg1 stg2 stg3 stg4 stg5 stg6
corner 0 stg0 stg1 stg2 stg3 stg4 stg5-corner stg6-large
LIST
}
