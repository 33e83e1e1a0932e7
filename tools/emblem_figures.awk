# Writes the drawing commands (MVG) of the emblem's white figures for a 364 by 364 canvas.

# A five-pointed star, point up.
function star(cx, cy, outer, inner,    k, a, r, s) {
    s = "polygon"
    for (k = 0; k < 10; k++) {
        a = -PI / 2 + k * PI / 5
        r = (k % 2 == 0) ? outer : inner
        s = s sprintf(" %.2f,%.2f", cx + r * cos(a), cy + r * sin(a))
    }
    print s
}
# A quadratic Bezier curve and its derivative at t.
function bez(p0, p1, p2, t) { return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2 }
function dbez(p0, p1, p2, t) { return 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1) }
# One grain: an upright ellipse turned by deg degrees about its centre.
function grain(x, y, deg) {
    printf "push graphic-context\ntranslate %.2f,%.2f\nrotate %.2f\n", x, y, deg
    print "ellipse 0,0 4.2,9.5 0,360\npop graphic-context"
}
# A stalk: the curve widened to a ribbon of the given half-width, with round ends.
function stalk(x0, y0, x1, y1, x2, y2, half,    k, t, x, y, dx, dy, len, left, right) {
    left = ""; right = ""
    for (k = 0; k <= 24; k++) {
        t = k / 24
        x = bez(x0, x1, x2, t); y = bez(y0, y1, y2, t)
        dx = dbez(x0, x1, x2, t); dy = dbez(y0, y1, y2, t); len = sqrt(dx * dx + dy * dy)
        left = left sprintf(" %.2f,%.2f", x - half * dy / len, y + half * dx / len)
        right = sprintf(" %.2f,%.2f", x + half * dy / len, y - half * dx / len) right
    }
    print "polygon" left right
    printf "circle %d,%d %d,%d\n", x0, y0, x0 + half, y0
}
# One ear: a stalk along a quadratic curve, grains in pairs along its upper part and one at the tip.
function ear(x0, y0, x1, y1, x2, y2,     t, x, y, dx, dy, len, nx, ny, deg, k) {
    stalk(x0, y0, x1, y1, x2, y2, 2)
    for (k = 0; k < 7; k++) {
        t = 0.42 + k * 0.085
        x = bez(x0, x1, x2, t); y = bez(y0, y1, y2, t)
        dx = dbez(x0, x1, x2, t); dy = dbez(y0, y1, y2, t)
        len = sqrt(dx * dx + dy * dy); nx = -dy / len; ny = dx / len
        deg = atan2(dy, dx) * 180 / PI + 90
        grain(x + 6 * nx, y + 6 * ny, deg - 28)
        grain(x - 6 * nx, y - 6 * ny, deg + 28)
    }
    x = bez(x0, x1, x2, 1); y = bez(y0, y1, y2, 1)
    dx = dbez(x0, x1, x2, 1); dy = dbez(y0, y1, y2, 1); len = sqrt(dx * dx + dy * dy)
    grain(x + 7 * dx / len, y + 7 * dy / len, atan2(dy, dx) * 180 / PI + 90)
}
BEGIN {
    PI = atan2(0, -1)
    print "fill white\nstroke none"
    star(182, 64, 26, 11)
    # Tower: merlons, parapet, tapering body.
    for (x = 146; x <= 206; x += 20) printf "rectangle %d,98 %d,114\n", x, x + 12
    print "rectangle 142,112 222,140"
    print "polygon 154,144 210,144 218,272 146,272"
    # Two ears whose stalks cross under the tower.
    ear(196, 318, 100, 290, 104, 146)
    ear(168, 318, 264, 290, 260, 146)
    # Openings: door, window, the groove under the parapet.
    print "fill black"
    print "rectangle 172,240 192,272\ncircle 182,240 182,230"
    print "rectangle 177,172 187,196\ncircle 182,172 182,167"
    print "rectangle 142,139 222,144"
}
