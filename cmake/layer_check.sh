#!/bin/sh
# Refuses a call from a layer's library into a library of its own layer rank or above.
#
#   layer_check.sh NM RANK:NAME:FILE ...
#
# For each library: every symbol it uses and does not define itself must not be one that a
# library of the same or a higher rank defines (strong definitions: code and data; inline
# and template copies are everybody's). Prints each such call and exits 1; exits 0 when the
# order holds.
set -eu
nm=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brimholt-layers.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

for entry in "$@"; do
  rank=${entry%%:*}
  rest=${entry#*:}
  name=${rest%%:*}
  file=${rest#*:}
  echo "$rank $name" >>"$tmp/list"
  # -P lines: NAME TYPE [VALUE SIZE]; archive member headers end with ':'.
  "$nm" -P -g --defined-only "$file" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDBRG]$/ {print $1}' |
    sort -u >"$tmp/$name.strong"
  "$nm" -P -g --defined-only "$file" 2>/dev/null | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' |
    sort -u >"$tmp/$name.defined"
  "$nm" -P -g -u "$file" 2>/dev/null | awk 'NF >= 2 && $2 == "U" {print $1}' | sort -u |
    comm -23 - "$tmp/$name.defined" >"$tmp/$name.used"
done

status=0
while read -r rank name; do
  while read -r other_rank other; do
    [ "$other" = "$name" ] && continue
    [ "$other_rank" -lt "$rank" ] && continue
    comm -12 "$tmp/$name.used" "$tmp/$other.strong" >"$tmp/bad"
    if [ -s "$tmp/bad" ]; then
      status=1
      c++filt <"$tmp/bad" | while read -r sym; do
        echo "layers: $name calls $sym of $other, a layer not beneath it" >&2
      done
    fi
  done <"$tmp/list"
done <"$tmp/list"
exit $status
