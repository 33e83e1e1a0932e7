#!/usr/bin/env bash
# Draws the six built-in images into views/res/ with ImageMagick. Run by hand when the
# images are to change; the build uses the committed files and never runs this script.
set -euo pipefail

tools=$(cd "$(dirname "$0")" && pwd)
res=$tools/../views/res
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Baseline JPEG, three 8-bit components, no metadata.
jpeg_options=(-strip -colorspace sRGB -type TrueColor -interlace none -sampling-factor 2x2
    -quality 85)

# tileable_noise SIZE SEED BLUR FILE: grey noise, blurred across the tile's edges so that
# copies of it join without a seam. BLUR is an ImageMagick kernel; "Blur:0x5,0" smears
# along rows, "Blur:0x5,90" along columns, "Gaussian:0x10" in every direction.
tileable_noise() {
    convert -size "$1" xc:gray50 -seed "$2" +noise Random -colorspace Gray \
        -virtual-pixel tile -morphology Convolve "$3" -auto-level "$4"
}

# weave WIDTH HEIGHT THREADS_ACROSS THREADS_DOWN SEED FILE: a grey plain weave. Thread counts
# are even so the over-and-under pattern repeats exactly across the tile; it is drawn at twice
# the size and halved for smooth thread edges. Each cell shows the thread on top, rounded across
# and dipping at its ends, with fibre streaks along it, a tone of its own and soft blotches.
weave() {
    local size=$(($1 * 2))x$(($2 * 2))
    tileable_noise "$size" "$5" "Blur:0x3,0" "$work/rows.png"
    tileable_noise "$size" $(($5 + 1)) "Blur:0x3,90" "$work/columns.png"
    tileable_noise "$size" $(($5 + 2)) "Gaussian:0x12" "$work/mottle.png"
    convert -size "$size" xc: "$work/rows.png" "$work/columns.png" "$work/mottle.png" \
        -colorspace Gray -fx "
        xx = i / w * $3; yy = j / h * $4; cx = floor(xx); cy = floor(yy);
        top = mod(cx + cy, 2);
        across = top == 0 ? yy - cy : xx - cx;
        along = top == 0 ? xx - cx : yy - cy;
        streak = top == 0 ? u[1] : u[2];
        thread = top == 0 ? cy + 0.37 : cx + 71.13;
        tone = sin(thread * 12.9898) * 43758.5453; tone = tone - floor(tone);
        bulge = 0.15 + 0.85 * pow(sin(pi * across), 0.5);
        dip = 0.7 + 0.3 * pow(sin(pi * along), 0.5);
        bulge * dip * (0.72 + 0.5 * (streak - 0.5) + 0.12 * tone + 0.16 * (u[3] - 0.5))" \
        -scale 50% "$6"
}

# ruled_surface FILE: 150 by 150 grey surface with soft blotches, crossed by thin light lines
# every 30 pixels across and 25 down, so the tile repeats them evenly.
ruled_surface() {
    local size=300x300
    tileable_noise "$size" 41 "Gaussian:0x10" "$work/mottle.png"
    tileable_noise "$size" 42 "Gaussian:0x1.2" "$work/grain.png"
    tileable_noise "$size" 43 "Blur:0x8,90" "$work/columns.png"
    tileable_noise "$size" 44 "Blur:0x8,0" "$work/rows.png"
    convert -size "$size" xc: "$work/mottle.png" "$work/grain.png" "$work/columns.png" \
        "$work/rows.png" -colorspace Gray -fx "
        dx = mod(i, 60); dx = min(dx, 60 - dx); dy = mod(j, 50); dy = min(dy, 50 - dy);
        column = exp(-dx * dx / 1.4) * (0.6 + 0.8 * (u[3] - 0.5));
        row = exp(-dy * dy / 1.4) * (0.6 + 0.8 * (u[4] - 0.5));
        base = 0.45 + 0.18 * (u[1] - 0.5) + 0.12 * (u[2] - 0.5);
        min(1, base + 0.5 * max(column, row))" \
        -scale 50% "$1"
}

# colour_jpeg GREY_FILE DARK LIGHT JPEG: maps black to DARK and white to LIGHT.
colour_jpeg() {
    convert "$1" -colorspace sRGB +level-colors "$2","$3" "${jpeg_options[@]}" "$4"
}

make_textures() {
    weave 139 134 30 28 11 "$work/fabric.png"
    colour_jpeg "$work/fabric.png" "#c4b48c" "#fffbf0" "$res/tx_fabric.jpg"
    weave 139 134 24 22 23 "$work/fabric_dark.png"
    colour_jpeg "$work/fabric_dark.png" "#221d18" "#6f6355" "$res/tx_fabric_dark.jpg"
    ruled_surface "$work/ruled.png"
    colour_jpeg "$work/ruled.png" "#b3a6cf" "#f6f2fc" "$res/tx_fabric_large.jpg"
}

# Clouds as "x,y,scale": each a flat-bottomed ellipse under three round puffs.
clouds="90,100,1 272,88,1.1 50,212,0.8 314,212,0.8 118,330,1.6 250,332,1.5"

cloud_drawing() {
    local cloud x y scale
    for cloud in $clouds; do
        IFS=, read -r x y scale <<<"$cloud"
        awk -v x="$x" -v y="$y" -v s="$scale" 'BEGIN {
            printf "ellipse %.1f,%.1f %.1f,%.1f 0,360\n", x, y, 30 * s, 9 * s
            printf "circle %.1f,%.1f %.1f,%.1f\n", x - 13 * s, y - 5 * s, x - 13 * s, y - 16 * s
            printf "circle %.1f,%.1f %.1f,%.1f\n", x + 3 * s, y - 10 * s, x + 3 * s, y - 26 * s
            printf "circle %.1f,%.1f %.1f,%.1f\n", x + 17 * s, y - 4 * s, x + 17 * s, y - 14 * s
        }'
    done
}

# The coat of arms, 364 by 364: a sky-blue disc with soft clouds, a white ring and white
# figures (a tower under a star, framed by two crossed wheat ears); transparent outside the disc.
make_emblem() {
    local size=364x364
    # Cloud shapes as a mask kept inside the ring; colours are laid on through it so that soft
    # edges stay white rather than fading through black.
    convert -size "$size" xc:black -fill white -draw "$(cloud_drawing)" \
        \( -size "$size" xc:black -fill white -draw "circle 182,182 182,16" \) \
        -compose Multiply -composite "$work/cloud_shape.png"
    convert -size "$size" xc:"#d4e6f5" \( "$work/cloud_shape.png" -roll +0+4 -blur 0x3 \) \
        -alpha off -compose CopyOpacity -composite "$work/cloud_shade.png"
    convert -size "$size" xc:white \
        \( "$work/cloud_shape.png" -blur 0x2.5 -evaluate multiply 0.92 \) \
        -alpha off -compose CopyOpacity -composite "$work/clouds.png"
    convert -size "$size" xc:black -draw "$(awk -f "$tools/emblem_figures.awk")" \
        -fill none -stroke white -strokewidth 5 -draw "circle 182,182 182,12" "$work/figures.png"
    convert -size "$size" xc:black -fill white -draw "circle 182,182 182,2" "$work/disc.png"
    # Sky, cloud shade, clouds, a soft shadow of the figures, the figures, then the disc's cut.
    convert -size "$size" gradient:"#3f93dc-#aad9f6" \
        "$work/cloud_shade.png" -composite "$work/clouds.png" -composite \
        \( -size "$size" xc:"#1d4f86" \) \( "$work/figures.png" -blur 0x2.5 -roll +1+2 \
        -evaluate multiply 0.45 \) -composite \
        \( -size "$size" xc:white \) "$work/figures.png" -composite \
        "$work/disc.png" -alpha off -compose CopyOpacity -composite \
        -background white -alpha background "$work/emblem.png"
    convert "$work/emblem.png" -strip -define png:exclude-chunks=date,time \
        -define png:color-type=6 -define png:bit-depth=8 \
        -interlace none "PNG32:$res/gerb_tavreney_ostreliny.png"
    convert "$work/emblem.png" -background white -flatten -resize 200x200 \
        -unsharp 0x0.6+0.5+0.01 "${jpeg_options[@]}" "$res/gerb_tavreney_ostreliny_jpg.jpg"
    convert "$work/emblem.png" -background white -flatten -resize 32x32 \
        -unsharp 0x0.8+0.8+0.01 "${jpeg_options[@]}" -sampling-factor 1x1 -quality 92 \
        "$res/gerb_tavreney_ostreliny_small.jpg"
}

mkdir -p "$res"
make_textures
make_emblem
