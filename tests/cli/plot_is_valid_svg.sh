#!/usr/bin/env bash
# plot_is_valid_svg.sh CLI SAMPLE PENGUINS FOLDER: the --plot charts of the bundled sample and of
# the Palmer penguins are valid SVG 1.1 (xmllint against the DTD that w3c-sgml-lib installs, never
# fetched from the network), librsvg renders them, and each box's data-* numbers are the summary's.
set -euo pipefail
cli=$1 sample=$2 penguins=$3 folder=$4
mkdir -p "$folder"

check() {
    local name=$1
    shift
    "$cli" "$@" --plot "$folder/$name.svg" --stats min,q1,median,q3,max -o "$folder/$name.csv"
    xmllint --noout --valid --nonet "$folder/$name.svg"
    rsvg-convert "$folder/$name.svg" -o "$folder/$name.png"
    [[ -s $folder/$name.png ]]
    # Each box as "species;measure;min;q1;median;q3;max", then the summary's numbers alike.
    grep -o '<g data-species="[^"]*" data-measure="[^"]*" data-min="[^"]*" data-q1="[^"]*" data-median="[^"]*" data-q3="[^"]*" data-max="[^"]*"' "$folder/$name.svg" |
        sed -E 's/^<g data-species="([^"]*)" data-measure="([^"]*)" data-min="([^"]*)" data-q1="([^"]*)" data-median="([^"]*)" data-q3="([^"]*)" data-max="([^"]*)"$/\1;\2;\3;\4;\5;\6;\7/' |
        sort >"$folder/$name.boxes"
    iconv -f "${encoding:-WINDOWS-1252}" -t UTF-8 "$folder/$name.csv" | tr -d '\r' | sed 's/^\xEF\xBB\xBF//' |
        awk -F';' '
        NR == 1 { for (i = 2; i <= NF; ++i) { measure[i] = $i; gsub(/^"|"$/, "", measure[i]) }; next }
        {
            name = $1; gsub(/^"|"$/, "", name); sub(/ \([^(]*\)$/, "", name)
            for (i = 2; i <= NF; ++i)
                if ($i != "") numbers[name ";" measure[i]] = numbers[name ";" measure[i]] ";" $i
        }
        END { for (key in numbers) print key numbers[key] }' |
        sort >"$folder/$name.summary"
    if ! diff "$folder/$name.boxes" "$folder/$name.summary"; then
        echo "$name: the plot's numbers are not the summary's" >&2
        exit 1
    fi
    [[ -s $folder/$name.boxes ]]
}

check sample -d , "$sample"
encoding=UTF-8 check penguins -d . -s species --measures 3-6 -c 65001 "$penguins"
