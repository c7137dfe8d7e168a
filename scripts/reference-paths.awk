# Writes the reference session's two frame files (one frame a line,
# "x y z button azimuth elevation roll"), 120 frames a second for ten
# seconds:
#   part=1   the part's sensor (station 2): it turns 90 degrees about z and
#            slides 5 inches along x, evenly over the ten seconds;
#   part=0   the stylus, in the part's own frame: it touches five spots on
#            the part twice over, once a second, each touch held for a sixth
#            of a second with the button pressed.
# Usage: awk -v part=1 -f reference-paths.awk > station2.txt
BEGIN {
    frames = 1200
    visit = 120                        # frames per touch
    # The five spots on the part's top face, inches from its sensor.
    split("1 5 5 1 3", sx); split("1 1 4 4 2.5", sy); split("0.5 0.5 0.5 0.5 1.5", sz)
    hover = 1.5                        # inches above a spot between touches
    for (f = 0; f < frames; f++) {
        if (part) {
            s = f / (frames - 1)
            printf "%.6f %.6f %.6f 0 %.6f 0 0\n", 8 + 5 * s, -2, 10, 90 * s
            continue
        }
        n = int(f / visit) % 5 + 1     # the spot of this touch
        p = (n + 3) % 5 + 1            # the one touched before it
        k = f % visit
        x = sx[n]; y = sy[n]; z = sz[n]; b = 0
        if (k < 60) {                  # over from the last spot, up high
            t = k / 60
            x = sx[p] + (sx[n] - sx[p]) * t; y = sy[p] + (sy[n] - sy[p]) * t; z += hover
        } else if (k < 80) {           # down onto the spot
            z += hover * (80 - k) / 20
        } else if (k < 100) {          # on the spot, button pressed
            b = 1
        } else {                       # up again
            z += hover * (k - 100) / 20
        }
        printf "%.6f %.6f %.6f %d 0 45 0\n", x, y, z, b
    }
}
