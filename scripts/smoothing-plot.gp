# Draws the smoothing benchmark's figures: gnuplot -e "csv='FILE'; png='FILE'" smoothing-plot.gp
set datafile separator ","
set terminal pngcairo size 1100,460 font "DejaVu Sans,10"
set output png
set multiplot layout 1,2

rows(kind) = sprintf("< grep '^%s,' '%s'", kind, csv)
stats rows("level,Off") using 4 name "OFF" nooutput

# Every setting's calm at rest against its delay at 10 in/s; the targets for
# Medium are the shaded corner.
set title "Rest jitter against lag at 10 in/s (120 frames/s, noise 0.01 in)"
set xlabel "lag at 10 in/s, ms (log scale)"
set ylabel "rest jitter, RMS distance from the truth, in"
set logscale x
set xrange [1:400]
set yrange [0:0.019]
set key top right
set grid
set object 1 rect from 1,0 to 15,0.25*OFF_max fc rgb "#d8f0d8" fs solid 0.6 noborder behind
set label 1 "Medium's targets" at 1.3,0.25*OFF_max-0.0007 tc rgb "#2a7a2a"
plot rows("average") using 6:4 with linespoints lw 2 pt 6 ps 0.6 title "moving average, 1 to 40 frames", \
     rows("lowpass") using 6:4 with linespoints lw 2 pt 4 ps 0.6 title "low-pass (beta 0), 0.5 to 12 Hz", \
     rows("level") using ($6 < 1 ? 1 : $6):4 with points pt 7 ps 1.6 lc rgb "black" title "levels (Off drawn at 1 ms)", \
     rows("level") using ($6 < 1 ? 1 : $6):4:2 with labels offset 0,1 notitle, \
     rows("average-match") using 6:4 with points pt 9 ps 1.8 lc rgb "red" title "moving average as calm as Medium", \
     rows("host") using ($6 < 1 ? 1 : $6):4 with points pt 5 ps 1.1 lc rgb "#1060c0" title "levels through the host (with --through-host)"

unset object 1
unset label 1
unset logscale x
set xrange [0:42]
set yrange [0:*]
set title "Lag against speed, by level"
set xlabel "speed, in/s"
set ylabel "lag, ms"
set xtics (2, 10, 40)
set key top right
plot for [level in "Light Medium Strong"] \
     sprintf("< grep '^level,%s,' '%s' | awk -F, '{print 2\",\"$5; print 10\",\"$6; print 40\",\"$7}'", level, csv) \
     using 1:2 with linespoints lw 2 pt 7 title level, \
     for [level in "Light Medium Strong"] \
     sprintf("< grep '^host,%s,' '%s' | awk -F, '{print 2\",\"$5; print 10\",\"$6; print 40\",\"$7}'", level, csv) \
     using 1:2 with linespoints lw 1 dt 2 pt 5 title level." through the host"

unset multiplot
