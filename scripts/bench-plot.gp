# Draws the benchmark's samples: gnuplot -e "csv='FILE'; png='FILE'" bench-plot.gp
set datafile separator ","
set terminal pngcairo size 1500,460 font "DejaVu Sans,10"
set output png
set multiplot layout 1,3

# Latency against its percentile, on a scale that spreads out the tail:
# x = -log10(1 - p), so 90, 99 and 99.9 per cent are evenly spaced.
set title "Latency at 240 frames/s, write to hand-off, by percentile"
set xlabel "percentile"
set ylabel "latency, ms (log scale)"
set logscale y
set xtics ("0" 0, "50" 0.301, "90" 1, "99" 2, "99.9" 3)
set xrange [0:3.5]
set key top left
set grid
rows(figure, reader) = sprintf("< grep '^%s,%s,' '%s'", figure, reader, csv)
sorted(figure, reader) = sprintf("< grep '^%s,%s,' '%s' | sort -t, -k5 -g", figure, reader, csv)
stats rows("latency_ms_240", "plug-in") using 5 name "P" nooutput
stats rows("latency_ms_240", "raw") using 5 name "R" nooutput
stats rows("latency_ms_240_host_blocked", "plug-in") using 5 name "B" nooutput
nines(i, n) = -log10(1 - (i + 0.5) / n)
plot sorted("latency_ms_240", "plug-in") using (nines($0, P_records)):5 with lines lw 2 title "plug-in to SendRay", \
     sorted("latency_ms_240", "raw") using (nines($0, R_records)):5 with lines lw 2 title "raw overlapped loop", \
     sorted("latency_ms_240_host_blocked", "plug-in") using (nines($0, B_records)):5 with lines lw 2 dt 2 title "plug-in, host thread blocked"

unset logscale y
unset xrange
set xtics autofreq
set title "Drain rate over the pairs (last frames of a backlog)"
set xlabel "pair, in the order run"
set ylabel "frames/s"
set key top right
set yrange [0:*]
plot rows("drain_frames_per_s", "plug-in") using ($3+1):5 with linespoints lw 2 pt 7 title "plug-in", \
     rows("drain_frames_per_s", "raw") using ($3+1):5 with linespoints lw 2 pt 5 title "raw"

set title "Highest rate with no pipe-full frame, search by search"
set xlabel "search, in the order run"
set ylabel "frames/s offered"
set xtics 1
plot rows("top_frames_per_s", "plug-in") using ($3+1):5 with linespoints lw 2 pt 7 title "plug-in", \
     rows("top_frames_per_s", "raw") using ($3+1):5 with linespoints lw 2 pt 5 title "raw"

unset multiplot
