#!/usr/bin/env bash
# The man page and "lumaflip --help" name the same options: every option the help lists is in
# the man page, and every option the man page names that the help does not (the short and long
# spellings the help leaves out) is one the program accepts.
#   man_page_options.sh LUMAFLIP MAN-PAGE
set -euo pipefail
lumaflip=$1 page=$2

options() { # text on stdin -> one option a line, sorted
    grep -oE '(^|[[:space:](,|"])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u
}
help=$("$lumaflip" --help | options)
# The roff source, its dashes and font changes undone, without its comment lines.
man=$(grep -v '^\.\\"' "$page" | sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\e//g' | options)

status=0
missing=$(comm -23 <(echo "$help") <(echo "$man"))
if [ -n "$missing" ]; then
    echo "in lumaflip --help but not in the man page:" $missing
    status=1
fi
for option in $(comm -13 <(echo "$help") <(echo "$man")); do
    [ "$option" = "--" ] && continue
    # Alone, a known option fails for want of an input or a value; only an unknown one says so.
    said=$("$lumaflip" "$option" 2>&1 >/dev/null || true)
    if [[ $said == *"unknown option"* ]]; then
        echo "in the man page but unknown to lumaflip: $option"
        status=1
    fi
done
exit $status
