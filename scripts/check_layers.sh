#!/usr/bin/env bash
# The layers point one way: a folder includes headers of its own layer and of
# the layers below it, never of one above it.
#   core < platform < answer < grading < explain < shell < tutorial < markbook < apps
# Prints every include that breaks the rule and exits non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(core platform answer grading explain shell tutorial markbook apps)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/^[^"]*"([^"/]+)\/.*/\1/' <<<"${rest#*:}")
    if [ -n "${rank[$target]+x}" ] && [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then
      echo "$file:$line: $layer must not include $target (${rest#*:})" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$layer" \
             --include='*.h' --include='*.hpp' --include='*.cpp' || true)
done
if [ "$status" -eq 0 ]; then
  echo "check_layers.sh: every include points down"
fi
exit "$status"
